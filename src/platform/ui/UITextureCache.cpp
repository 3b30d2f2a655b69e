/*
 * Keeps one renderer texture for each live picture, keyed by the picture's address with a weak
 * pointer beside it, so the cache never keeps a picture alive itself. Get creates, refreshes or
 * replaces an entry, while Prune and the destructor hand the ids back to the store. The store is
 * held by plain pointer and must outlive the cache.
 */
#include "platform/ui/UITextureCache.h"

UITextureCache::~UITextureCache() {
    for (auto& [k, e] : m_entries) m_store->DestroyTexture(e.id);
}

TextureId UITextureCache::Get(const std::shared_ptr<UITexture>& texture) {
    // A null or empty picture returns 0 before the store or the map is touched.
    if (!texture || texture->width <= 0 || texture->height <= 0) return 0;
    auto it = m_entries.find(texture.get());
    // A new picture can reuse a freed one's address: the weak pointer tells.
    if (it != m_entries.end() && it->second.picture.lock() != texture) {
        m_store->DestroyTexture(it->second.id);
        m_entries.erase(it);
        it = m_entries.end();
    }
    if (it == m_entries.end()) {
        const TextureId id = m_store->CreateTexture(texture->width, texture->height, texture->rgba.data());
        m_entries[texture.get()] = {texture, id, texture->version};
        return id;
    }
    if (it->second.version != texture->version) {
        m_store->UpdateTexture(it->second.id, texture->width, texture->height, texture->rgba.data());
        it->second.version = texture->version;
    }
    return it->second.id;
}

void UITextureCache::Prune() {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.picture.expired()) {
            m_store->DestroyTexture(it->second.id);
            // erase returns the following entry, so the iterator is stepped only when nothing was
            // removed.
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}
