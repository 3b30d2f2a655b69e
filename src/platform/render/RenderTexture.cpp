/*
 * Forwards each operation to the backend by texture id through a weak reference, so calls do
 * nothing once the backend is gone.
 */
#include "platform/render/RenderTexture.h"

#include "platform/render/detail/Backend.h"

RenderTexture::~RenderTexture() {
    if (auto b = m_backend.lock()) b->DestroyTexture(m_id);
}

void RenderTexture::Clear(const Color& c) {
    if (auto b = m_backend.lock()) b->ClearRenderTarget(m_id, c);
}

void RenderTexture::Upload(const PixelImage& image) {
    if (auto b = m_backend.lock()) b->UploadRenderTarget(m_id, image);
}
