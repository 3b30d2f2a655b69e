/*
 * Lines up a group's active children by overwriting their anchors, sizes and positions. FitSize
 * comes first because it may change the group's own length, and Arrange then works inside the
 * resulting rect. Both measure the same filtered child list, so an inactive child leaves no gap.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/core/GameObject.h"

std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> out;
    for (Transform* c : transform().children())
        if (c->gameObject().activeSelf())
            if (auto* rt = c->gameObject().GetComponent<RectTransform>()) out.push_back(rt);
    return out;
}

// Spacing goes between children, not after the last: three of 50 with spacing 10 and no padding
// make 170.
float LayoutGroup::ContentLength() const {
    const bool h = m_axis == Axis::Horizontal;
    float total = h ? padding.left + padding.right : padding.top + padding.bottom;
    auto kids = Children();
    for (size_t i = 0; i < kids.size(); ++i) {
        total += h ? kids[i]->sizeDelta.x : kids[i]->sizeDelta.y;
        if (i > 0) total += spacing;
    }
    return total;
}

void LayoutGroup::FitSize() {
    if (!fitContentSize) return;
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    // Only along an axis whose anchors do not stretch the rect.
    if (m_axis == Axis::Horizontal && self->anchorMin.x == self->anchorMax.x) self->sizeDelta.x = ContentLength();
    if (m_axis == Axis::Vertical && self->anchorMin.y == self->anchorMax.y) self->sizeDelta.y = ContentLength();
}

void LayoutGroup::Arrange(const UIRect& own) {
    const bool h = m_axis == Axis::Horizontal;
    auto kids = Children();
    const float innerW = own.width - padding.left - padding.right;
    const float innerH = own.height - padding.top - padding.bottom;
    // Padding is taken off again because innerW and innerH already exclude it. With 300 inside and
    // a row of 170, column 1 starts the row half of the spare 130, or 65, past the padding.
    const float length = ContentLength() - (h ? padding.left + padding.right : padding.top + padding.bottom);
    const int col = AnchorColumn(childAlignment), row = AnchorRow(childAlignment);
    // Offsets from the group's top-left corner, x right, y down.
    float along = h ? padding.left + (innerW - length) * 0.5f * static_cast<float>(col)
                    : padding.top + (innerH - length) * 0.5f * static_cast<float>(row);
    for (RectTransform* k : kids) {
        Vector2 size = k->sizeDelta;
        if (childForceExpandCross) (h ? size.y : size.x) = h ? innerH : innerW;
        float x, y;
        if (h) {
            x = along;
            y = padding.top + (innerH - size.y) * 0.5f * static_cast<float>(row);
            along += size.x + spacing;
        } else {
            y = along;
            x = padding.left + (innerW - size.x) * 0.5f * static_cast<float>(col);
            along += size.y + spacing;
        }
        // With both anchors at the parent's top-left corner, sizeDelta is the full size. The y
        // offset is negated because canvas y points up: a 100x40 child at (10, 0) with a centred
        // pivot gets (60, -20).
        k->anchorMin = k->anchorMax = {0.f, 1.f};
        k->sizeDelta = size;
        k->anchoredPosition = {x + k->pivot.x * size.x, -(y + (1.f - k->pivot.y) * size.y)};
    }
}
