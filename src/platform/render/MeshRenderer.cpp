/*
 * Keeps a renderer's material non-null and finds the mesh through the object's MeshFilter.
 * Materials start out shared and are cloned on the first call to material(), while the filter is
 * looked up when needed and remembered.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/MeshFilter.h"

MeshRenderer::MeshRenderer() : Renderer(Kind::Mesh), m_material(DefaultMaterial()) {}

MeshRenderer::MeshRenderer(std::shared_ptr<Material> material)
    : Renderer(Kind::Mesh), m_material(material ? std::move(material) : DefaultMaterial()) {}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    m_material = material ? std::move(material) : DefaultMaterial();
    // The new material may belong to others too, so the next material() call has to clone again.
    m_ownsMaterial = false;
}

Material& MeshRenderer::material() {
    if (!m_ownsMaterial) {
        m_material = m_material->Clone();
        m_ownsMaterial = true;
    }
    return *m_material;
}

Mesh* MeshRenderer::mesh() const {
    MeshFilter* f = m_filter.get();
    if (!f) {
        f = gameObject().GetComponent<MeshFilter>();
        m_filter = f;
    }
    return f ? f->mesh.get() : nullptr;
}

std::shared_ptr<Mesh> MeshRenderer::sharedMesh() const {
    // mesh() runs first because it fills m_filter; a filter without a mesh also gives null.
    return mesh() ? m_filter->mesh : nullptr;
}

const std::shared_ptr<Material>& MeshRenderer::DefaultMaterial() {
    static const std::shared_ptr<Material> m = Material::Create(Color(0.8f, 0.8f, 0.8f, 1.f));
    return m;
}
