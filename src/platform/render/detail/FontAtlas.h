#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace render_detail {

// Printable Latin-1 glyphs of one TrueType font baked into an RGBA atlas
// (white, coverage in alpha).
class FontAtlas {
public:
    struct Glyph {
        float x0, y0, x1, y1;  // quad relative to the pen, pixels, y down
        float u0, v0, u1, v1;
        float advance;
    };
    static constexpr int kFirst = 32;
    static constexpr int kLast = 255;

    // False with a reason when the font cannot be read or baked.
    bool Load(const std::string& path, float pixelHeight, std::string* error);
    bool loaded() const { return !m_rgba.empty(); }
    int width() const { return m_w; }
    int height() const { return m_h; }
    const std::vector<std::uint8_t>& rgba() const { return m_rgba; }
    // Unknown codepoints map to '?'.
    const Glyph& Get(std::uint32_t codepoint) const;
    float lineHeight() const { return m_lineHeight; }
    float ascent() const { return m_ascent; }

    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

private:
    std::array<Glyph, kLast - kFirst + 1> m_glyphs{};
    std::vector<std::uint8_t> m_rgba;
    int m_w = 0, m_h = 0;
    float m_lineHeight = 0, m_ascent = 0;
};

// Decodes UTF-8; malformed bytes come out as U+FFFD.
std::vector<std::uint32_t> DecodeUtf8(const std::string& s);

}  // namespace render_detail
