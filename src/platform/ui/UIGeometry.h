#pragma once
#include <memory>

#include "platform/render/DrawList2D.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UITexture.h"

class UITextureCache;

// Appends UI shapes to a DrawList2D. Input positions are window pixels with
// the origin at the bottom-left (the UI's convention); the list gets top-left
// pixels, y down, as the renderer expects.
class UIGeometry {
public:
    UIGeometry(DrawList2D& list, float screenHeight, UITextureCache* textures)
        : m_list(&list), m_screenHeight(screenHeight), m_textures(textures) {}

    // Clipping for what follows (bottom-left pixels); none by default.
    void SetClip(const UIRect* clip);
    TextureId Texture(const std::shared_ptr<UITexture>& t) const;

    void Rect(const UIRect& r, const UVRect& uv, const Color& c, TextureId tex);
    // A convex polygon (or one star-shaped around its first point), as a fan.
    void Fan(const Vector2* points, const Vector2* uvs, int count, const Color& c, TextureId tex);

    DrawList2D& list() { return *m_list; }

private:
    Vector2 Flip(Vector2 p) const { return {p.x, m_screenHeight - p.y}; }

    DrawList2D* m_list;
    float m_screenHeight;
    UITextureCache* m_textures;
    ClipRect m_clip;
};
