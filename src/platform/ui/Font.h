#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UITexture.h"

enum class FontStyle { Regular, Bold };

// A TrueType font baked once into an atlas of Latin-1 glyphs (white with
// coverage in alpha). Metrics are in atlas pixels at bakedSize(); scale them by
// fontSize / bakedSize(). A font that cannot be loaded still measures text
// (fixed advances) but draws nothing; loading says why in one warning.
class Font {
public:
    struct Glyph {
        float advance = 0;          // pen advance
        float x0 = 0, y0 = 0;       // box offsets from the pen on the baseline (y down)
        float x1 = 0, y1 = 0;
        UVRect uv;
        bool visible = false;
    };

    // Shared per style over /usr/share/fonts/truetype/dejavu (DejaVuSans, -Bold).
    static std::shared_ptr<const Font> Get(FontStyle style);
    static std::shared_ptr<Font> Load(const std::string& path, float bakedSize = 64.f);

    bool ok() const { return m_ok; }
    const std::string& path() const { return m_path; }
    float bakedSize() const { return m_baked; }
    float ascent() const { return m_ascent; }    // above the baseline, positive
    float descent() const { return m_descent; }  // below the baseline, negative
    float lineGap() const { return m_lineGap; }
    const Glyph& glyph(unsigned codepoint) const;
    float Kerning(unsigned a, unsigned b) const;
    const std::shared_ptr<UITexture>& atlas() const { return m_atlas; }

    static constexpr unsigned kFirst = 32, kCount = 224;  // ' ' .. 'ÿ'

private:
    bool m_ok = false;
    std::string m_path;
    float m_baked = 64.f;
    float m_ascent = 0, m_descent = 0, m_lineGap = 0;
    float m_scale = 0;  // font units -> atlas pixels
    std::vector<unsigned char> m_data;
    std::vector<unsigned char> m_info;  // stbtt_fontinfo, kept opaque here
    std::vector<Glyph> m_glyphs;
    std::shared_ptr<UITexture> m_atlas;
};
