#pragma once
#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

// Lines up the active children with a RectTransform one after another, in
// sibling order, along one axis: left to right, or top to bottom. Children
// keep their sizes (sizeDelta) unless forced to fill the cross axis; the row
// is placed inside the padding by childAlignment. With fitContentSize the
// group's own rect grows along the axis to hold the row (a scroll strip).
class LayoutGroup : public Component {
public:
    enum class Axis { Horizontal, Vertical };
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
    };

    Padding padding;
    float spacing = 0.f;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childForceExpandCross = false;
    bool fitContentSize = false;

    Axis axis() const { return m_axis; }
    // UI pass: before the group is placed (own size), then inside its rect.
    void FitSize();
    void Arrange(const UIRect& ownLocal);
    // Length of the row along the axis, padding included.
    float ContentLength() const;

protected:
    explicit LayoutGroup(Axis axis) : m_axis(axis) {}

private:
    std::vector<RectTransform*> Children() const;
    Axis m_axis;
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(Axis::Horizontal) {}
};

class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(Axis::Vertical) {}
};
