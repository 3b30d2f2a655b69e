/*
 * Lays out UTF-8 text in a rect and emits a textured quad for each visible glyph. Populate turns
 * the screen rect back into canvas units and asks Layout, which returns its cached result while no
 * input has changed and otherwise runs Compute, once at fontSize or repeatedly in a search for the
 * best size. Compute decodes to code points, breaks them into line spans, checks the fit and
 * places the glyphs.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/ui/UIGeometry.h"

namespace {
// UTF-8 to code points; a broken sequence reads as '?'.
std::vector<unsigned> Decode(const std::string& s) {
    std::vector<unsigned> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int n = 0;
        unsigned cp = c;
        if (c >= 0x80) {
            if ((c >> 5) == 6) {
                n = 1;
                cp = c & 0x1Fu;
            } else if ((c >> 4) == 14) {
                n = 2;
                cp = c & 0x0Fu;
            } else if ((c >> 3) == 30) {
                n = 3;
                cp = c & 0x07u;
            } else {
                n = -1;
            }
        }
        bool bad = n < 0;
        for (int k = 1; !bad && k <= n; ++k) {
            const size_t at = i + static_cast<size_t>(k);
            if (at >= s.size() || (static_cast<unsigned char>(s[at]) >> 6) != 2) {
                bad = true;
                break;
            }
            // Each further byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
            // 0xE9.
            cp = (cp << 6) | (static_cast<unsigned char>(s[at]) & 0x3Fu);
        }
        if (bad) {
            out.push_back('?');
            // Skips one byte only, so a valid character right after a broken lead byte is still
            // read.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(n) + 1;
    }
    return out;
}

std::string Encode(const std::vector<unsigned>& cps, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to; ++i) {
        const unsigned c = cps[i];
        if (c < 0x80) {
            s += static_cast<char>(c);
        } else if (c < 0x800) {
            s += static_cast<char>(0xC0 | (c >> 6));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (c >> 18));
            s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return s;
}

struct LineSpan {
    size_t from, to;  // code point range, trailing spaces excluded
    float width;
};
}  // namespace

const Font& Text::font() const {
    if (!m_font || m_fontStyle != fontStyle) {
        m_font = Font::Get(fontStyle);
        m_fontStyle = fontStyle;
    }
    return *m_font;
}

TextLayout Text::Compute(Vector2 rectSize, int size) const {
    const Font& f = font();
    const float k = static_cast<float>(size) / f.bakedSize();
    const std::vector<unsigned> cps = Decode(text);
    auto advance = [&](size_t i) {
        // Includes the kerning towards the next code point. Measuring and placing both go through
        // here, which keeps them in agreement.
        float a = f.glyph(cps[i]).advance * k;
        if (i + 1 < cps.size()) a += f.Kerning(cps[i], cps[i + 1]) * k;
        return a;
    };

    // Break into lines: at '\n' always, at spaces when wrapping.
    std::vector<LineSpan> spans;
    size_t lineStart = 0;
    float lineWidth = 0.f;
    size_t i = 0;
    auto endLine = [&](size_t end) {
        size_t e = end;
        float w = lineWidth;
        while (e > lineStart && cps[e - 1] == ' ') w -= advance(--e);
        spans.push_back({lineStart, e, std::max(0.f, w)});
    };
    // Runs one step past the last code point, where the end counts as a final '\n': empty text
    // gives one empty line, and a trailing '\n' adds one.
    while (i <= cps.size()) {
        if (i == cps.size() || cps[i] == '\n') {
            endLine(i);
            lineStart = i + 1;
            lineWidth = 0.f;
            ++i;
            continue;
        }
        if (cps[i] == ' ') {
            lineWidth += advance(i);
            ++i;
            continue;
        }
        // A word: measure it, then wrap before it if it does not fit.
        size_t j = i;
        float w = 0.f;
        while (j < cps.size() && cps[j] != ' ' && cps[j] != '\n') w += advance(j++);
        // The test for lineWidth > 0 keeps an overlong first word from leaving an empty line
        // before it. With a width of 100, 60 used and a word of 50, the word moves down. The small
        // tolerance absorbs rounding.
        if (wrap && lineWidth > 0.f && lineWidth + w > rectSize.x + 1e-3f) {
            // Trailing spaces of the line being ended stay on it, trimmed.
            endLine(i);
            lineStart = i;
            lineWidth = 0.f;
        }
        lineWidth += w;
        i = j;
    }

    TextLayout out;
    out.fontSize = size;
    // The line gap and lineSpacing count between lines only. With a first height of 40 and a line
    // height of 44, three lines take 40 + 2 * 44 = 128.
    const float lineHeight = (f.ascent() - f.descent() + f.lineGap()) * k * lineSpacing;
    const float firstHeight = (f.ascent() - f.descent()) * k;
    int shown = static_cast<int>(spans.size());
    const float totalAll = spans.empty() ? 0.f : firstHeight + lineHeight * static_cast<float>(spans.size() - 1);
    if (!verticalOverflow) {
        while (shown > 0 && firstHeight + lineHeight * static_cast<float>(shown - 1) > rectSize.y + 1e-3f) --shown;
    }
    // Judged on all lines, including dropped ones, so best fit rejects a size that loses a line.
    out.fits = totalAll <= rectSize.y + 1e-3f;
    for (auto& s : spans) {
        out.width = std::max(out.width, s.width);
        if (s.width > rectSize.x + 1e-3f) out.fits = false;
    }
    out.height = shown > 0 ? firstHeight + lineHeight * static_cast<float>(shown - 1) : 0.f;

    const int row = AnchorRow(alignment), col = AnchorColumn(alignment);
    // For a rect 100 high and text 84 high, top is 100, 92 or 84, leaving 16, 8 or 0 below the
    // text.
    const float top = row == 0 ? rectSize.y : row == 1 ? (rectSize.y + out.height) * 0.5f : out.height;
    for (int l = 0; l < shown; ++l) {
        const LineSpan& s = spans[static_cast<size_t>(l)];
        out.lines.push_back(Encode(cps, s.from, s.to));
        out.lineWidths.push_back(s.width);
        float x = col == 0 ? 0.f : col == 1 ? (rectSize.x - s.width) * 0.5f : rectSize.x - s.width;
        const float baseline = top - f.ascent() * k - lineHeight * static_cast<float>(l);
        for (size_t c = s.from; c < s.to; ++c) {
            // Glyph offsets are measured downwards from the baseline, so y1 gives the quad's lower
            // edge. An invisible glyph adds no quad but still moves x.
            const Font::Glyph& g = f.glyph(cps[c]);
            if (g.visible && f.ok())
                out.quads.push_back({UIRect::MinMax({x + g.x0 * k, baseline - g.y1 * k}, {x + g.x1 * k, baseline - g.y0 * k}),
                                     g.uv});
            x += advance(c);
        }
    }
    return out;
}

const TextLayout& Text::Layout(Vector2 rectSize) const {
    Key key{text, rectSize, fontSize, resizeTextMinSize, resizeTextMaxSize, lineSpacing, alignment, fontStyle,
            wrap, verticalOverflow, resizeTextForBestFit};
    // m_cached guards the first call, before a key was stored. The returned reference is
    // overwritten by the next recompute.
    if (m_cached && key == m_key) return m_layout;
    if (resizeTextForBestFit) {
        // Largest size that fits; text only grows with size, so bisect.
        int lo = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize));
        int hi = std::max(lo, resizeTextMaxSize);
        TextLayout best = Compute(rectSize, lo);
        if (best.fits) {
            while (lo < hi) {
                // Rounding up makes the range shrink even when hi is lo + 1, and lo stays a size
                // that fits. From 10 to 40 with 27 the largest fit, mid runs 25, 33, 29, 27, 28
                // and lo ends at 27.
                const int mid = (lo + hi + 1) / 2;
                TextLayout t = Compute(rectSize, mid);
                if (t.fits) {
                    lo = mid;
                    best = std::move(t);
                } else {
                    hi = mid - 1;
                }
            }
            if (best.fontSize != lo) best = Compute(rectSize, lo);
        }
        // If even the smallest size does not fit, its layout is used as it is.
        m_layout = std::move(best);
    } else {
        m_layout = Compute(rectSize, std::max(1, fontSize));
    }
    m_key = std::move(key);
    m_cached = true;
    return m_layout;
}

Vector2 Text::PreferredSize() const {
    // A separate Text leaves this one's cached layout alone; with no wrapping and a huge rect,
    // only '\n' breaks lines.
    Text probe;
    probe.text = text;
    probe.fontStyle = fontStyle;
    probe.lineSpacing = lineSpacing;
    probe.wrap = false;
    probe.verticalOverflow = true;
    TextLayout l = probe.Compute({1e9f, 1e9f}, std::max(1, fontSize));
    return {l.width, l.height};
}

void Text::Populate(UIGeometry& out, const UIDrawInfo& info) {
    if (text.empty()) return;
    // Back to canvas units: 200 pixels at scale 2 are laid out as 100 units, and a glyph at 10
    // lands 20 pixels from the origin. A zero scale gives an empty rect instead of a division by
    // zero.
    const Vector2 size = info.scale.x != 0.f && info.scale.y != 0.f ? info.screenRect.size() / info.scale : Vector2(0.f);
    const TextLayout& l = Layout(size);
    if (l.quads.empty()) return;
    const TextureId tex = out.Texture(font().atlas());
    const Vector2 o = info.screenRect.min();
    for (const auto& q : l.quads)
        out.Rect({o.x + q.rect.x * info.scale.x, o.y + q.rect.y * info.scale.y, q.rect.width * info.scale.x,
                  q.rect.height * info.scale.y},
                 q.uv, info.color, tex);
}
