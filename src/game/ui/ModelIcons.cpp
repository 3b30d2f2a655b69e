/*
 * Renders a camera into an off-screen texture, copies the pixels into a UI sprite and stores it by
 * key. Lookups read that same map, and a capture that fails stores nothing, so the key stays free
 * for another try.
 */
#include "game/ui/ModelIcons.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"

void ModelIcons::Awake() {
    if (!s_instance) s_instance = Ref<ModelIcons>(this);
}

void ModelIcons::OnDestroy() {
    // Only the registered instance clears the pointer; a second one going away leaves it alone.
    if (s_instance.get() == this) s_instance = Ref<ModelIcons>();
}

SpritePtr ModelIcons::Find(const std::string& key) const {
    auto it = m_icons.find(key);
    return it == m_icons.end() ? nullptr : it->second;
}

SpritePtr ModelIcons::Capture(const std::string& key, Camera& camera, int w, int h, Shot shot) {
    RenderSystem* render = scene().engine() ? scene().engine()->GetSystem<RenderSystem>() : nullptr;
    if (!render || !render->hasGL() || w <= 0 || h <= 0) return nullptr;
    std::shared_ptr<RenderTexture> target = render->CreateRenderTexture(w, h);
    if (!target) return nullptr;
    target->Clear(Color(0.f, 0.f, 0.f, 0.f));
    // The camera may be in use elsewhere, so its target and clear flags are put back right after
    // the render, before the read that can still fail.
    const auto live = camera.targetTexture;
    const CameraClearFlags flags = camera.clearFlags;
    camera.targetTexture = target;
    // Clearing depth alone keeps the transparent colour set above wherever nothing is drawn.
    if (!shot.clear) camera.clearFlags = CameraClearFlags::Depth;
    render->RenderCamera(camera);
    camera.clearFlags = flags;
    camera.targetTexture = live;
    const PixelImage img = render->ReadPixels(target.get());
    if (img.empty()) return nullptr;
    auto texture = std::make_shared<UITexture>();
    texture->width = img.width;
    texture->height = img.height;
    texture->rgba.resize(img.rgba.size());
    // The GPU gives the bottom row first; a UI texture starts at the top.
    const std::size_t row = static_cast<std::size_t>(img.width) * 4;
    // With 192 rows, row 0 is taken from row 191 and row 191 from row 0.
    for (int y = 0; y < img.height; ++y)
        std::copy_n(img.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(img.height - 1 - y)), row,
                    texture->rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    if (shot.round) {
        // A disc with a soft pixel of edge.
        const float cx = 0.5f * static_cast<float>(img.width), cy = 0.5f * static_cast<float>(img.height);
        const float r = std::min(cx, cy) - 0.5f;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
                // Distances run from pixel centres. At 192 x 192 the radius is 95.5, so a pixel 95
                // from the middle keeps half its alpha and one at 95.5 or beyond keeps none.
                const float keep = std::clamp(r - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
                std::uint8_t& a = texture->rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4 + 3];
                a = static_cast<std::uint8_t>(static_cast<float>(a) * keep);
            }
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = key;
    sprite->texture = std::move(texture);
    // A repeated key replaces the stored sprite; holders of the earlier one keep theirs.
    m_icons[key] = sprite;
    return sprite;
}
