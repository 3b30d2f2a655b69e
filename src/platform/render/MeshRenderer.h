#pragma once
#include <memory>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

class MeshFilter;

// Draws the mesh of the MeshFilter on the same object with a material.
// Renderers with the same mesh are drawn together in one instanced call.
class MeshRenderer : public Renderer {
public:
    MeshRenderer();
    explicit MeshRenderer(std::shared_ptr<Material> material);

    const std::shared_ptr<Material>& sharedMaterial() const { return m_material; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own material: copied from the shared one on first use,
    // so a change here touches no other renderer.
    Material& material();

    // The mesh of the object's MeshFilter, or null.
    Mesh* mesh() const;
    std::shared_ptr<Mesh> sharedMesh() const;

    static const std::shared_ptr<Material>& DefaultMaterial();

    // Drawn into the shadow map (small details need not be: they cost more than they show).
    bool castShadows = true;
    // A detail of the look (tufts, pebbles): left out when the look says so (the low setting).
    bool detail = false;

private:
    std::shared_ptr<Material> m_material;
    bool m_ownsMaterial = false;
    mutable Ref<MeshFilter> m_filter;
};
