/*
 * Keeps a tree of local poses and derives world values from them. Setters store local values and
 * mark the transform and its descendants dirty; localToWorldMatrix rebuilds a dirty matrix when it
 * is next read, asking the parent for its own first. World-space setters convert into the parent's
 * space and then use the local ones. SetParent updates both ends of the link and can recompute the
 * local pose so that the object stays put.
 */
#include "platform/core/Transform.h"

#include <stdexcept>

#include "platform/core/GameObject.h"

void Transform::MarkDirty() {
    ++m_version;
    InvalidateWorld(false);
}

// force skips the test for this transform only; the children are called without it.
void Transform::InvalidateWorld(bool force) {
    // A dirty transform has only dirty descendants (a world matrix is computed
    // from its parent's), so the walk can stop there.
    if (m_worldDirty && !force) return;
    m_worldDirty = true;
    for (Transform* c : m_children) c->InvalidateWorld(false);
}

// A change bumps only the changed transform's counter; adding up the ancestors makes their changes
// show here too.
unsigned Transform::version() const {
    unsigned v = m_version;
    for (Transform* p = m_parent; p; p = p->m_parent) v += p->m_version;
    return v;
}

void Transform::SetLocalPosition(const Vector3& p) {
    m_localPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    m_localRotation = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    m_localScale = s;
    MarkDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (m_worldDirty) {
        // Scale applies first, then rotation, then translation: with scale 2, no rotation and
        // position (5,0,0), the point (1,0,0) lands at (7,0,0).
        Matrix4x4 local = glm::translate(Matrix4x4(1.f), m_localPosition) * glm::mat4_cast(m_localRotation) *
                          glm::scale(Matrix4x4(1.f), m_localScale);
        m_world = m_parent ? m_parent->localToWorldMatrix() * local : local;
        m_worldDirty = false;
    }
    return m_world;
}

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

// Built from the quaternions rather than the matrix, so scale does not get into it.
Quaternion Transform::rotation() const {
    Quaternion q = m_localRotation;
    for (Transform* p = m_parent; p; p = p->m_parent) q = p->m_localRotation * q;
    return q;
}

// Multiplies axis by axis and ignores rotations, so it is only approximate below a rotated parent
// with uneven scale.
Vector3 Transform::lossyScale() const {
    Vector3 s = m_localScale;
    for (Transform* p = m_parent; p; p = p->m_parent) s *= p->m_localScale;
    return s;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    // Takes the parent's rotation off: under a parent turned 90 degrees about Y, a world turn of
    // 120 is stored as 30.
    SetLocalRotation(m_parent ? glm::inverse(m_parent->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.f)); }

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1.f));
}

// The 0 in w leaves out the translation that TransformPoint takes in with its 1.
Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0.f)); }

void Transform::Translate(const Vector3& d, bool worldSpace) {
    SetPosition(position() + (worldSpace ? d : TransformDirection(d)));
}

void Transform::Rotate(const Vector3& eulerDeg, bool worldSpace) {
    Quaternion e = Quat::Euler(eulerDeg);
    // Multiplying on the left turns about the world axes, on the right about the transform's own.
    if (worldSpace)
        SetRotation(e * rotation());
    else
        SetLocalRotation(m_localRotation * e);
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = Quat::AngleAxis(degrees, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& up) {
    Vector3 d = worldTarget - position();
    // The limit is on the squared length: a target nearer than about 1e-6 gives no usable
    // direction, and the rotation stays.
    if (Vec3::SqrMagnitude(d) > 1e-12f) SetRotation(Quat::LookRotation(d, up));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    // Checked before anything is changed, so a throw leaves the tree as it was.
    if (parent == this || (parent && parent->IsChildOf(*this)))
        throw std::logic_error("Transform::SetParent would make a cycle under '" + m_gameObject->name + "'");
    Vector3 wp;
    Quaternion wr;
    Vector3 ws;
    // Read before relinking, because these values are worked out through the old parent.
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    if (m_parent) std::erase(m_parent->m_children, this);
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    if (worldPositionStays) {
        // World scale 6 under a parent scale of 2 becomes local 3. An axis where the parent's
        // scale is 0 keeps the world value, avoiding a division by zero.
        Vector3 ps = parent ? parent->lossyScale() : Vector3(1.f);
        m_localScale = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                               ps.z != 0 ? ws.z / ps.z : ws.z);
        ++m_version;
        InvalidateWorld(true);
        SetRotation(wr);
        SetPosition(wp);
    } else {
        ++m_version;
        InvalidateWorld(true);
    }
    m_gameObject->OnParentChanged();
}

// "arm/hand" looks for a child arm, then for hand among its children. The first child with a
// matching name is followed without trying its namesakes; an empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->m_children)
            if (c->m_gameObject->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

// Depth first: a child's whole subtree is searched before its next sibling. The transform itself
// is not tested.
Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* c : m_children) {
        if (c->m_gameObject->name == name) return c;
        if (Transform* t = c->FindDeep(name)) return t;
    }
    return nullptr;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!m_parent) return 0;
    for (size_t i = 0; i < m_parent->m_children.size(); ++i)
        if (m_parent->m_children[i] == this) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int i) {
    if (!m_parent) return;
    auto& v = m_parent->m_children;
    std::erase(v, this);
    // Clamped after the removal: in a list of three, index 5 becomes 2, the last place.
    i = std::clamp(i, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + i, this);
}

void Transform::SetAsLastSibling() {
    if (m_parent) SetSiblingIndex(static_cast<int>(m_parent->m_children.size()));
}

void Transform::DetachChildren() {
    // SetParent erases from m_children, so the loop needs a copy.
    auto copy = m_children;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}
