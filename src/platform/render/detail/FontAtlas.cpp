/*
 * Bakes one TrueType font into a white RGBA image with a glyph table, and turns UTF-8 text into
 * codepoints. Load fills the image, the table and the line metrics; Get then hands out the quad,
 * texture coordinates and advance for a codepoint. A caller decodes its string first and looks up
 * the resulting codepoints one by one.
 */
#include "platform/render/detail/FontAtlas.h"

#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace render_detail {

bool FontAtlas::Load(const std::string& path, float pixelHeight, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open font " + path;
        return false;
    }
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        if (error) *error = "not a TrueType font: " + path;
        return false;
    }
    const int count = kLast - kFirst + 1;
    std::vector<stbtt_bakedchar> baked(count);
    m_w = 1024;
    m_h = 512;
    std::vector<unsigned char> alpha;
    int rows = 0;
    // stb returns zero or less when the glyphs do not fit, so the height doubles between tries:
    // 512, 1024, then 2048 rows.
    for (int attempt = 0; attempt < 3; ++attempt) {
        alpha.assign(static_cast<size_t>(m_w) * m_h, 0);
        rows = stbtt_BakeFontBitmap(ttf.data(), 0, pixelHeight, alpha.data(), m_w, m_h, kFirst, count, baked.data());
        if (rows > 0) break;
        m_h *= 2;
    }
    if (rows <= 0) {
        if (error) *error = "font glyphs do not fit the atlas: " + path;
        m_rgba.clear();
        return false;
    }
    m_rgba.assign(alpha.size() * 4, 255);
    for (size_t i = 0; i < alpha.size(); ++i) m_rgba[i * 4 + 3] = alpha[i];
    for (int i = 0; i < count; ++i) {
        const stbtt_bakedchar& b = baked[static_cast<size_t>(i)];
        // Quads are pixel offsets from the pen, but texture coordinates are fractions of the atlas
        // size, so this has to wait until m_h has settled.
        m_glyphs[static_cast<size_t>(i)] = {b.xoff, b.yoff, b.xoff + (b.x1 - b.x0), b.yoff + (b.y1 - b.y0),
                                            b.x0 / static_cast<float>(m_w), b.y0 / static_cast<float>(m_h),
                                            b.x1 / static_cast<float>(m_w), b.y1 / static_cast<float>(m_h), b.xadvance};
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
    m_ascent = static_cast<float>(ascent) * scale;
    // Descent is negative below the baseline, so subtracting it adds to the height.
    m_lineHeight = static_cast<float>(ascent - descent + gap) * scale;
    return true;
}

const FontAtlas::Glyph& FontAtlas::Get(std::uint32_t cp) const {
    // 127 to 159 are control codes inside the baked range and get the '?' glyph too.
    if (cp < static_cast<std::uint32_t>(kFirst) || cp > static_cast<std::uint32_t>(kLast) || (cp >= 127 && cp < 160))
        cp = '?';
    return m_glyphs[cp - kFirst];
}

std::vector<std::uint32_t> DecodeUtf8(const std::string& s) {
    std::vector<std::uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // A sequence cut off by the end of the string counts as malformed; an ASCII byte passes
        // even in last place.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        std::uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 41 =
            // 233.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Step over the lead byte alone, so the byte that broke the sequence is decoded in its
            // own right.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace render_detail
