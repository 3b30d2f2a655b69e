#pragma once
#include <memory>
#include <unordered_map>

#include "platform/render/DrawList2D.h"
#include "platform/ui/UITexture.h"

// Uploads UI pictures to the renderer's TextureStore on first use, again when
// their version changes, and frees the textures of pictures nobody holds.
class UITextureCache {
public:
    explicit UITextureCache(TextureStore& store) : m_store(&store) {}
    ~UITextureCache();
    UITextureCache(const UITextureCache&) = delete;
    UITextureCache& operator=(const UITextureCache&) = delete;

    TextureId Get(const std::shared_ptr<UITexture>& texture);
    // Frees textures whose pictures are gone.
    void Prune();
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        std::weak_ptr<UITexture> picture;
        TextureId id = 0;
        unsigned version = 0;
    };
    TextureStore* m_store;
    std::unordered_map<const UITexture*, Entry> m_entries;
};
