#pragma once
#include <memory>

#include "platform/core/Math.h"

// Surface look: a colour, lit by the scene's light or flat, opaque or
// blended. Renderers share materials; MeshRenderer::material() makes a
// renderer its own copy before a change.
class Material {
public:
    Color color;
    bool lit = true;
    // Blended with what is behind it and drawn after opaque geometry, back to front.
    bool transparent = false;

    Material() = default;
    explicit Material(const Color& c, bool isLit = true, bool isTransparent = false)
        : color(c), lit(isLit), transparent(isTransparent) {}
    static std::shared_ptr<Material> Create(const Color& c, bool isLit = true, bool isTransparent = false) {
        return std::make_shared<Material>(c, isLit, isTransparent);
    }
    std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
};
