/*
 * Rectangle arithmetic for placing, clipping and hit tests, plus the split of an anchor into a row
 * and a column.
 */
#pragma once
#include <algorithm>

#include "platform/core/Math.h"

// An axis-aligned rectangle: x, y is the bottom-left corner (y up).
struct UIRect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside, so touching rects both contain a point on their shared edge.
    bool Contains(const Vector2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    // Takes opposite corners in either order, so width and height never come out negative.
    static UIRect MinMax(Vector2 a, Vector2 b) {
        const Vector2 lo = glm::min(a, b), hi = glm::max(a, b);
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    // Rects that do not overlap give a zero width or height, which callers can test to skip work.
    static UIRect Intersect(const UIRect& a, const UIRect& b) {
        const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
        return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    bool operator==(const UIRect&) const = default;
};

// Where text and children sit inside a rect.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
// 0 left/upper, 1 centre/middle, 2 right/lower.
inline int AnchorColumn(TextAnchor a) { return static_cast<int>(a) % 3; }
// Relies on the enum being ordered row by row: LowerCenter is 7, so row 2 and column 1.
inline int AnchorRow(TextAnchor a) { return static_cast<int>(a) / 3; }
