/*
 * Scrolls by rewriting the content's anchoredPosition, driven by a drag, a snap or leftover
 * velocity. The drag handlers record where pointer and content started and, on release, may pick a
 * child to snap to. Update measures speed during a drag; otherwise it advances a pending snap, and
 * glides only when there is none. Rects are compared in screen pixels, and UnitsPerPixel turns the
 * differences back into canvas units.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

// Child indices refer to this filtered list, so they shift when a child is activated or
// deactivated.
std::vector<RectTransform*> ScrollRect::Children() const {
    std::vector<RectTransform*> out;
    if (!content) return out;
    for (Transform* c : content->transform().children())
        if (c->gameObject().activeSelf())
            if (auto* rt = c->gameObject().GetComponent<RectTransform>()) out.push_back(rt);
    return out;
}

// Uses the parent's scale because anchoredPosition is measured in the parent's space: at scale 2 a
// pixel is 0.5 units. A zero scale gives 0, so nothing moves on that axis. The caller must have
// checked content.
Vector2 ScrollRect::UnitsPerPixel() const {
    const RectTransform::Placement p = content->ComputeParentPlacement();
    return {p.scale.x != 0.f ? 1.f / p.scale.x : 0.f, p.scale.y != 0.f ? 1.f / p.scale.y : 0.f};
}

Vector2 ScrollRect::SnapPosition(int index) const {
    auto kids = Children();
    const auto* self = GetComponent<RectTransform>();
    // An index out of range answers with the current position, which means no movement.
    if (!content || !self || index < 0 || index >= static_cast<int>(kids.size())) return content ? content->anchoredPosition : Vector2(0.f);
    const UIRect view = self->screenRect();
    const Vector2 target{view.x + view.width * snapPoint, view.y + view.height * snapPoint};
    const Vector2 child = kids[static_cast<size_t>(index)]->screenRect().center();
    // Moving the content moves the child equally. With the target at 500 px, the child's centre at
    // 700 and scale 2, the content goes -100 units. Mask drops the axis that does not scroll.
    return content->anchoredPosition + Mask((target - child) * UnitsPerPixel());
}

int ScrollRect::NearestChild() const {
    auto kids = Children();
    int best = -1;
    float bestD = std::numeric_limits<float>::max();
    for (int i = 0; i < static_cast<int>(kids.size()); ++i) {
        const float d = glm::length(SnapPosition(i) - content->anchoredPosition);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

void ScrollRect::SnapTo(int index, bool immediate) {
    const int n = static_cast<int>(Children().size());
    if (!content || n == 0) return;
    index = std::clamp(index, 0, n - 1);
    m_velocity = Vector2(0.f);
    if (immediate) {
        content->anchoredPosition = SnapPosition(index);
        // The snap state is settled before the event, so a handler that calls SnapTo again does
        // not have its new target erased.
        m_snapTarget = -1;
        m_snapped = index;
        onSnapped.Raise(index);
        return;
    }
    m_snapTarget = index;
}

void ScrollRect::StopMovement() {
    m_velocity = Vector2(0.f);
    m_snapTarget = -1;
}

// A press alone halts a glide or snap, even if no drag follows.
void ScrollRect::OnPointerDown(PointerEventData&) { StopMovement(); }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content) return;
    m_dragging = true;
    m_snapTarget = -1;
    m_velocity = Vector2(0.f);
    m_pointerStart = e.position;
    m_contentStart = content->anchoredPosition;
    m_lastContent = m_contentStart;
    // Old samples would mix an earlier drag into this one's release speed.
    m_samples.clear();
    m_samples.push_back({Time::unscaledTimeAsDouble(), m_contentStart});
}

Vector2 ScrollRect::ReleaseVelocity() const {
    if (m_samples.size() < 2) return Vector2(0.f);
    const Sample& last = m_samples.back();
    const Sample* first = &m_samples.front();
    // Finds the oldest sample within 0.1 s of the last. With samples at 0, 0.05, 0.10 and 0.15 s
    // it takes the one at 0.05; the small tolerance absorbs rounding.
    for (const Sample& s : m_samples)
        if (last.time - s.time <= 0.1 + 1e-6) {
            first = &s;
            break;
        }
    const double dt = last.time - first->time;
    return dt > 1e-6 ? (last.position - first->position) / static_cast<float>(dt) : Vector2(0.f);
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!m_dragging || !content) return;
    // Works from the drag's start rather than adding up deltas, so clamping at an edge does not
    // make the content lose the finger.
    content->anchoredPosition = m_contentStart + Mask((e.position - m_pointerStart) * UnitsPerPixel());
    // Snapping content may pass the edges, since the first or last child may have to do so to
    // reach the snap point.
    if (!snapToChildren) ClampToEdges();
    m_samples.push_back({Time::unscaledTimeAsDouble(), content->anchoredPosition});
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    if (!m_dragging) return;
    m_dragging = false;
    if (!snapToChildren || !content) return;
    const int n = static_cast<int>(Children().size());
    if (n == 0) return;
    // Where the content would drift in a short while decides the child; a
    // flick that stays near the current child still moves on by one.
    const Vector2 now = content->anchoredPosition;
    const Vector2 v = ReleaseVelocity();
    // NearestChild reads the live position, so the content is moved to the predicted spot for the
    // first call and put back before the second. At -1000 units/s the probe is 100 units to the
    // left.
    content->anchoredPosition = now + v * 0.1f;
    int target = NearestChild();
    content->anchoredPosition = now;
    const int current = NearestChild();
    const float speed = horizontal ? v.x : v.y;
    if (std::fabs(speed) > flickSpeed && target == current) {
        // Content moving left (negative) brings the next child in.
        target += speed < 0.f ? (horizontal ? 1 : -1) : (horizontal ? -1 : 1);
    }
    SnapTo(std::clamp(target, 0, n - 1));
}

void ScrollRect::ClampToEdges() {
    const auto* self = GetComponent<RectTransform>();
    if (!content || !self) return;
    const UIRect view = self->screenRect();
    const UIRect c = content->screenRect();
    Vector2 shift{0.f};  // screen pixels
    // Returns the shift that closes a gap at either end. In a view from 0 to 300, content of 500
    // starting at 20 shifts by -20, and starting at -250 it ends at 250 and shifts by +50.
    auto axis = [](float cMin, float cSize, float vMin, float vSize) {
        if (cSize <= vSize) return vMin - cMin;  // small content sits at the start
        if (cMin > vMin) return vMin - cMin;
        if (cMin + cSize < vMin + vSize) return vMin + vSize - (cMin + cSize);
        return 0.f;
    };
    if (horizontal) shift.x = axis(c.x, c.width, view.x, view.width);
    if (vertical) {
        // Vertical content starts at the top.
        if (c.height <= view.height)
            shift.y = view.yMax() - c.yMax();
        else
            shift.y = axis(c.y, c.height, view.y, view.height);
    }
    if (shift != Vector2(0.f)) {
        content->anchoredPosition += shift * UnitsPerPixel();
        // Only the axis that hit an edge stops; the other keeps gliding.
        if (horizontal && shift.x != 0.f) m_velocity.x = 0.f;
        if (vertical && shift.y != 0.f) m_velocity.y = 0.f;
    }
}

void ScrollRect::Update() {
    if (!content) return;
    const float dt = Time::unscaledDeltaTime();
    if (dt <= 0.f) return;
    const Vector2 pos = content->anchoredPosition;
    if (m_dragging) {
        const Vector2 v = (pos - m_lastContent) / dt;
        // Blends towards the newest speed to smooth out jitter: 20% at a 0.02 s frame, and fully
        // from 0.1 s on.
        m_velocity = glm::mix(m_velocity, v, std::min(1.f, dt * 10.f));
        m_lastContent = pos;
        const double now = Time::unscaledTimeAsDouble();
        // Sampling here as well as in OnDrag lets a finger held still before release bring the
        // release speed down to zero.
        m_samples.push_back({now, pos});
        std::erase_if(m_samples, [now](const Sample& s) { return now - s.time > 0.25; });
        return;
    }
    if (m_snapTarget >= 0) {
        const Vector2 goal = SnapPosition(m_snapTarget);
        // Covers a fixed share of the remaining distance per unit of time, whatever the frame
        // rate: at snapSpeed 14 and 0.05 s, about half.
        const Vector2 next = pos + (goal - pos) * (1.f - std::exp(-snapSpeed * dt));
        // The easing alone would only approach the goal, so the last half unit is jumped.
        if (glm::length(goal - next) < 0.5f) {
            content->anchoredPosition = goal;
            m_snapped = m_snapTarget;
            m_snapTarget = -1;
            onSnapped.Raise(m_snapped);
        } else {
            content->anchoredPosition = next;
        }
        return;
    }
    if (inertia && glm::length(m_velocity) > 1.f) {
        // The power makes the slowdown independent of frame length: at 0.135, a speed of 1000
        // falls to 135 after one second.
        m_velocity *= std::pow(decelerationRate, dt);
        content->anchoredPosition = pos + Mask(m_velocity) * dt;
        ClampToEdges();
    } else {
        m_velocity = Vector2(0.f);
    }
}
