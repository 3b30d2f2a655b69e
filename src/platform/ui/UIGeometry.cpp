/*
 * Converts UI shapes from bottom-left pixels to the list's top-left ones and appends them. The
 * clip set last applies to what is added afterwards, so callers set it before drawing.
 */
#include "platform/ui/UIGeometry.h"

#include "platform/ui/UITextureCache.h"

void UIGeometry::SetClip(const UIRect* clip) {
    if (!clip) {
        m_clip = ClipRect{};
        return;
    }
    // The upper edge becomes the start: on a screen 720 high, a clip at y 100 and 50 high starts
    // at 720 - 150 = 570.
    m_clip = ClipRect{clip->x, m_screenHeight - clip->yMax(), clip->width, clip->height};
}

TextureId UIGeometry::Texture(const std::shared_ptr<UITexture>& t) const {
    return m_textures && t ? m_textures->Get(t) : 0;
}

void UIGeometry::Rect(const UIRect& r, const UVRect& uv, const Color& c, TextureId tex) {
    if (r.width <= 0.f || r.height <= 0.f) return;
    m_list->AddQuad({Flip({r.xMin(), r.yMax()}), {uv.u0, uv.v0}, c}, {Flip({r.xMax(), r.yMax()}), {uv.u1, uv.v0}, c},
                    {Flip({r.xMax(), r.yMin()}), {uv.u1, uv.v1}, c}, {Flip({r.xMin(), r.yMin()}), {uv.u0, uv.v1}, c},
                    tex, m_clip);
}

void UIGeometry::Fan(const Vector2* points, const Vector2* uvs, int count, const Color& c, TextureId tex) {
    if (count < 3) return;
    const auto base = static_cast<std::uint32_t>(m_list->vertices.size());
    for (int i = 0; i < count; ++i) m_list->vertices.push_back({Flip(points[i]), uvs[i], c});
    // Four points give triangles 0-1-2 and 0-2-3, offset by base.
    for (int i = 1; i + 1 < count; ++i)
        m_list->AddIndices({base, base + static_cast<std::uint32_t>(i), base + static_cast<std::uint32_t>(i + 1)}, tex,
                           m_clip);
}
