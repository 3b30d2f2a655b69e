#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

class GameObject;

// Position, rotation and scale of a GameObject relative to its parent. The
// parent owns nothing here: the scene owns every object; these links only observe.
class Transform {
public:
    explicit Transform(GameObject& owner) : m_gameObject(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *m_gameObject; }

    // Local space.
    const Vector3& localPosition() const { return m_localPosition; }
    const Quaternion& localRotation() const { return m_localRotation; }
    const Vector3& localScale() const { return m_localScale; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return Quat::ToEuler(m_localRotation); }
    void SetLocalEulerAngles(const Vector3& deg) { SetLocalRotation(Quat::Euler(deg)); }

    // World space.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return Quat::ToEuler(rotation()); }
    void SetEulerAngles(const Vector3& deg) { SetRotation(Quat::Euler(deg)); }

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    void SetForward(const Vector3& f) { SetRotation(Quat::LookRotation(f)); }

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const;

    void Translate(const Vector3& d, bool worldSpace = false);
    // Rotates by Euler degrees around the local axes (or world axes).
    void Rotate(const Vector3& eulerDeg, bool worldSpace = false);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldTarget, const Vector3& up = {0, 1, 0});

    // Hierarchy.
    Transform* parent() const { return m_parent; }
    Transform* root();
    // worldPositionStays keeps the world pose; otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int i) const { return m_children.at(static_cast<size_t>(i)); }
    const std::vector<Transform*>& children() const { return m_children; }
    // Direct child by name, or a path "a/b/c".
    Transform* Find(std::string_view path) const;
    // Any descendant by name, depth first.
    Transform* FindDeep(std::string_view name) const;
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int i);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    // Bumped on every change of this transform or an ancestor's; renderers and
    // physics use it to skip unchanged objects.
    unsigned version() const;

private:
    friend class Scene;
    void MarkDirty();
    void InvalidateWorld(bool force);

    GameObject* m_gameObject;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vector3 m_localPosition{0.f};
    Quaternion m_localRotation{1.f, 0.f, 0.f, 0.f};
    Vector3 m_localScale{1.f};
    mutable Matrix4x4 m_world{1.f};
    mutable bool m_worldDirty = true;
    unsigned m_version = 0;
};
