#pragma once
#include "platform/core/Event.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

// A scrolling view over a content rect, dragged by the finger. Its own rect
// is the viewport and clips the content. After a release the content glides
// on (inertia) and stops at the edges, or, with snapToChildren, settles with
// one of the content's children at the viewport's snap point (a quick flick
// moves at least one child on). Runs on real time so it works while paused.
class ScrollRect : public Component, public IPointerDownHandler, public IBeginDragHandler, public IDragHandler,
                   public IEndDragHandler {
public:
    Ref<RectTransform> content;
    bool horizontal = true;
    bool vertical = false;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    bool clipContent = true;

    bool snapToChildren = false;
    float snapPoint = 0.5f;      // across the viewport: 0 left edge, 0.5 centre
    float snapSpeed = 14.f;      // 1/s, how fast the content settles
    float flickSpeed = 800.f;    // canvas units/s: a faster release moves on a child

    Event<int> onSnapped;  // index among the content's active children

    Vector2 velocity() const { return m_velocity; }
    bool isDragging() const { return m_dragging; }
    bool isSnapping() const { return m_snapTarget >= 0; }
    int snappedIndex() const { return m_snapped; }
    // Scrolls so that child `index` sits at the snap point.
    void SnapTo(int index, bool immediate = false);
    // The child nearest to the snap point now, -1 without children.
    int NearestChild() const;
    void StopMovement();

    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void Update() override;

private:
    std::vector<RectTransform*> Children() const;
    // Content anchored position that puts child i at the snap point.
    Vector2 SnapPosition(int index) const;
    // Canvas units per screen pixel in the content's parent space.
    Vector2 UnitsPerPixel() const;
    Vector2 Mask(Vector2 v) const { return {horizontal ? v.x : 0.f, vertical ? v.y : 0.f}; }
    void ClampToEdges();

    // Content velocity over the last tenth of a second of the drag.
    Vector2 ReleaseVelocity() const;

    struct Sample {
        double time;
        Vector2 position;
    };
    std::vector<Sample> m_samples;
    Vector2 m_velocity{0.f};
    Vector2 m_pointerStart{0.f};
    Vector2 m_contentStart{0.f};
    Vector2 m_lastContent{0.f};
    bool m_dragging = false;
    int m_snapTarget = -1;
    int m_snapped = -1;
};
