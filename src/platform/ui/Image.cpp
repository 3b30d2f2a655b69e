/*
 * Turns an image's settings into screen-space quads or a triangle fan. Populate chooses the path:
 * a bordered sprite in Sliced mode becomes nine quads, Filled draws part of the rect, and
 * everything else is one quad. The helpers cut positions and uvs at matching places, so a partial
 * fill crops the picture instead of squeezing it.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/UIGeometry.h"

namespace {
// Centres the largest rect of the given width/height ratio inside r. A 200x100 rect with aspect 1
// gives a 100x100 rect moved 50 to the right. A non-positive aspect or height returns r unchanged,
// which also keeps both divisions away from zero.
UIRect FitAspect(const UIRect& r, float aspect) {
    if (aspect <= 0.f || r.height <= 0.f) return r;
    if (r.width / r.height > aspect) {
        const float w = r.height * aspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    const float h = r.width / aspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

// Point on the unit square's edge (centre 0.5, 0.5) in direction deg.
Vector2 SquareEdge(float deg) {
    const float a = deg * Mathf::Deg2Rad;
    const Vector2 d{std::cos(a), std::sin(a)};
    // Scaling the larger component to 0.5 puts the point on the square rather than on a circle. At
    // 45 degrees both components are about 0.707, so t is about 0.707 and the result is the corner
    // (1, 1).
    const float t = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
    return Vector2(0.5f) + d * t;
}

// fmod keeps the sign of its input, so a negative remainder needs one more turn: -45 becomes 315.
float Wrap360(float a) {
    a = std::fmod(a, 360.f);
    return a < 0.f ? a + 360.f : a;
}
}  // namespace

void Image::Populate(UIGeometry& out, const UIDrawInfo& info) {
    const TextureId tex = sprite ? out.Texture(sprite->texture) : 0;
    const UVRect uv = sprite ? sprite->uv : UVRect{};
    UIRect r = info.screenRect;
    // Without a sprite or a border there is nothing to slice, so Sliced then falls through to the
    // plain quad below.
    if (type == Type::Sliced && sprite && sprite->border != Vector4(0.f)) {
        PopulateSliced(out, info, tex);
        return;
    }
    if (preserveAspect && sprite) r = FitAspect(r, sprite->aspect());
    if (type == Type::Filled)
        PopulateFilled(out, r, uv, info.color, tex);
    else
        out.Rect(r, uv, info.color, tex);
}

void Image::PopulateSliced(UIGeometry& out, const UIDrawInfo& info, TextureId tex) {
    const UIRect& r = info.screenRect;
    const Sprite& s = *sprite;
    const float ppu = s.pixelsPerUnit > 0.f ? s.pixelsPerUnit : 1.f;
    // Border in screen pixels (l, b, r, t), shrunk evenly when the rect is too small.
    Vector4 b = s.border / ppu * Vector4(info.scale.x, info.scale.y, info.scale.x, info.scale.y);
    // Each axis shrinks on its own. Borders of 30 + 30 in a rect 40 wide give kx = 2/3, so each
    // side becomes 20 and the middle column has no width.
    const float kx = b.x + b.z > r.width && b.x + b.z > 0.f ? r.width / (b.x + b.z) : 1.f;
    const float ky = b.y + b.w > r.height && b.y + b.w > 0.f ? r.height / (b.y + b.w) : 1.f;
    b *= Vector4(kx, ky, kx, ky);
    const float tw = static_cast<float>(s.texture->width), th = static_cast<float>(s.texture->height);
    const float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
    // The uv cuts use the original border in texels, not the shrunk one, so a squeezed corner
    // still shows its whole artwork.
    const float us[4] = {s.uv.u0, s.uv.u0 + s.border.x / tw, s.uv.u1 - s.border.z / tw, s.uv.u1};
    // v runs top to bottom while y runs bottom to top.
    const float vs[4] = {s.uv.v1, s.uv.v1 - s.border.y / th, s.uv.v0 + s.border.w / th, s.uv.v0};
    // Rows go from the bottom up, so the smaller v of row j is vs[j + 1] and the larger is vs[j].
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            out.Rect({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, {us[i], vs[j + 1], us[i + 1], vs[j]},
                     info.color, tex);
}

void Image::PopulateFilled(UIGeometry& out, const UIRect& r, const UVRect& uv, const Color& c, TextureId tex) {
    if (m_fill <= 0.f) return;
    // Works in fractions of the rect (0..1, y up), then maps to pixels and uvs.
    auto pos = [&](Vector2 f) { return Vector2(r.x + f.x * r.width, r.y + f.y * r.height); };
    // f.y = 0 is the bottom of the rect and so maps to v1, the lower edge of the picture.
    auto tuv = [&](Vector2 f) { return Vector2(uv.u0 + f.x * (uv.u1 - uv.u0), uv.v1 - f.y * (uv.v1 - uv.v0)); };
    // Emits the piece between two corner fractions. The v values swap places because the lower
    // corner has the larger v.
    auto part = [&](Vector2 lo, Vector2 hi) {
        const Vector2 a = pos(lo), b = pos(hi);
        const Vector2 ta = tuv(lo), tb = tuv(hi);
        out.Rect({a.x, a.y, b.x - a.x, b.y - a.y}, {ta.x, tb.y, tb.x, ta.y}, c, tex);
    };
    switch (fillMethod) {
        case FillMethod::Horizontal:
            if (fillOrigin == OriginRight)
                part({1.f - m_fill, 0.f}, {1.f, 1.f});
            else
                part({0.f, 0.f}, {m_fill, 1.f});
            return;
        case FillMethod::Vertical:
            if (fillOrigin == OriginTop)
                part({0.f, 1.f - m_fill}, {1.f, 1.f});
            else
                part({0.f, 0.f}, {1.f, m_fill});
            return;
        case FillMethod::Radial360: {
            // A full sweep would start and end at the same edge point, so it is drawn as a plain
            // quad.
            if (m_fill >= 1.f) {
                part({0.f, 0.f}, {1.f, 1.f});
                return;
            }
            static const float kStart[4] = {270.f, 0.f, 90.f, 180.f};  // bottom, right, top, left
            const float a0 = kStart[std::clamp(fillOrigin, 0, 3)];
            const float sweep = m_fill * 360.f;
            // Angles grow counter-clockwise with y up, so clockwise is the negative direction.
            const float dir = fillClockwise ? -1.f : 1.f;
            // Centre, the start edge point, the square's corners inside the
            // sweep in order, the end edge point: a fan around the centre.
            std::vector<std::pair<float, Vector2>> edge;
            edge.push_back({0.f, SquareEdge(a0)});
            for (float corner : {45.f, 135.f, 225.f, 315.f}) {
                // s is how far the sweep turns before it reaches this corner. Clockwise from the
                // top at half fill, a0 is 90 and sweep 180: corners 45 and 315 are reached at 45
                // and 135 and kept, while 225 and 135 come at 225 and 315 and are left out.
                const float s = Wrap360(fillClockwise ? a0 - corner : corner - a0);
                if (s > 0.f && s < sweep) edge.push_back({s, SquareEdge(corner)});
            }
            edge.push_back({sweep, SquareEdge(a0 + dir * sweep)});
            // The loop visits corners by angle, not by sweep. Counter-clockwise from the bottom,
            // corner 45 is reached at 135 but corner 315 already at 45; unsorted, the fan would
            // fold over itself.
            std::sort(edge.begin(), edge.end(), [](auto& x, auto& y) { return x.first < y.first; });
            std::vector<Vector2> pts{pos({0.5f, 0.5f})}, uvs{tuv({0.5f, 0.5f})};
            for (auto& [s, p] : edge) {
                pts.push_back(pos(p));
                uvs.push_back(tuv(p));
            }
            out.Fan(pts.data(), uvs.data(), static_cast<int>(pts.size()), c, tex);
            return;
        }
    }
}
