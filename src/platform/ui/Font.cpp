/*
 * Loads a TrueType file, bakes its glyphs into one square atlas with stb_truetype, and answers
 * glyph and kerning queries from the result. Load fills in fallback metrics first and replaces
 * them only once the file has parsed, so a failed font can still be measured. Get shares one font
 * per style between its callers.
 */
#include "platform/ui/Font.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/core/Log.h"

namespace {
constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kAtlas = 1024;
}  // namespace

std::shared_ptr<const Font> Font::Get(FontStyle style) {
    // Fonts never change once baked, so every UI shares them.
    static std::mutex mutex;
    // Weak references let a font be freed when its last user drops it; the next Get loads it
    // again.
    static std::weak_ptr<const Font> cache[2];
    // Held through Load as well, so two threads asking at once cannot bake the same font twice.
    std::lock_guard lock(mutex);
    const int i = style == FontStyle::Bold ? 1 : 0;
    if (auto f = cache[i].lock()) return f;
    std::shared_ptr<const Font> f = Load(i ? kBold : kRegular);
    cache[i] = f;
    return f;
}

std::shared_ptr<Font> Font::Load(const std::string& path, float bakedSize) {
    auto f = std::make_shared<Font>();
    f->m_path = path;
    f->m_baked = bakedSize;
    // Fallback metrics, used when the file cannot be read.
    f->m_ascent = bakedSize * 0.76f;
    f->m_descent = -bakedSize * 0.24f;
    f->m_lineGap = 0.f;
    Glyph fallback;
    fallback.advance = bakedSize * 0.55f;
    // The table has kCount entries even when loading fails, which keeps the index in glyph() in
    // range.
    f->m_glyphs.assign(kCount, fallback);

    std::ifstream in(path, std::ios::binary);
    if (in) f->m_data.assign(std::istreambuf_iterator<char>(in), {});
    // stbtt_fontinfo keeps a pointer into the font bytes, so m_data must stay alive and unmoved
    // for Kerning to work.
    f->m_info.resize(sizeof(stbtt_fontinfo));
    auto* info = reinterpret_cast<stbtt_fontinfo*>(f->m_info.data());
    if (f->m_data.empty() || !stbtt_InitFont(info, f->m_data.data(), stbtt_GetFontOffsetForIndex(f->m_data.data(), 0))) {
        Log::Warn("ui: cannot load font '{}'; texts are measured but not drawn", path);
        f->m_data.clear();
        return f;
    }
    std::vector<unsigned char> alpha(static_cast<size_t>(kAtlas * kAtlas));
    std::vector<stbtt_bakedchar> baked(kCount);
    const int rows = stbtt_BakeFontBitmap(f->m_data.data(), 0, bakedSize, alpha.data(), kAtlas, kAtlas,
                                          static_cast<int>(kFirst), static_cast<int>(kCount), baked.data());
    if (rows < 0) Log::Warn("ui: font atlas of '{}' is too small; some glyphs are missing", path);

    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(info, &asc, &desc, &gap);
    // Maps ascent minus descent onto bakedSize: for 1500 and -500 units at 64 pixels the scale is
    // 0.032, giving 48 and -16.
    f->m_scale = stbtt_ScaleForPixelHeight(info, bakedSize);
    f->m_ascent = static_cast<float>(asc) * f->m_scale;
    f->m_descent = static_cast<float>(desc) * f->m_scale;
    f->m_lineGap = static_cast<float>(gap) * f->m_scale;

    for (unsigned i = 0; i < kCount; ++i) {
        const stbtt_bakedchar& b = baked[i];
        Glyph& g = f->m_glyphs[i];
        g.advance = b.xadvance;
        g.x0 = b.xoff;
        g.y0 = b.yoff;
        g.x1 = b.xoff + static_cast<float>(b.x1 - b.x0);
        g.y1 = b.yoff + static_cast<float>(b.y1 - b.y0);
        const float k = 1.f / static_cast<float>(kAtlas);
        g.uv = {static_cast<float>(b.x0) * k, static_cast<float>(b.y0) * k, static_cast<float>(b.x1) * k,
                static_cast<float>(b.y1) * k};
        // A space has an empty box, so it is not drawn but still advances the pen.
        g.visible = b.x1 > b.x0 && b.y1 > b.y0;
    }

    auto atlas = std::make_shared<UITexture>();
    atlas->width = atlas->height = kAtlas;
    atlas->rgba.assign(static_cast<size_t>(kAtlas * kAtlas * 4), 255);
    // Colour stays white and coverage goes into every fourth byte: pixel 5 writes byte 23.
    for (size_t i = 0; i < alpha.size(); ++i) atlas->rgba[i * 4 + 3] = alpha[i];
    f->m_atlas = std::move(atlas);
    f->m_ok = true;
    return f;
}

const Font::Glyph& Font::glyph(unsigned codepoint) const {
    // Out-of-range codepoints share the glyph of '?', which is 63 and so sits at index 31.
    if (codepoint < kFirst || codepoint >= kFirst + kCount) codepoint = '?';
    return m_glyphs[codepoint - kFirst];
}

float Font::Kerning(unsigned a, unsigned b) const {
    // Without a loaded font, m_info holds nothing usable for a lookup.
    if (!m_ok) return 0.f;
    const auto* info = reinterpret_cast<const stbtt_fontinfo*>(m_info.data());
    return static_cast<float>(stbtt_GetCodepointKernAdvance(info, static_cast<int>(a), static_cast<int>(b))) * m_scale;
}
