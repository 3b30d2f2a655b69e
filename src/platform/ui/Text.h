#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

// Glyphs of a text laid out in a rect, in canvas units relative to the rect's
// bottom-left corner (y up).
struct TextLayout {
    struct Quad {
        UIRect rect;
        UVRect uv;
    };
    int fontSize = 0;             // the size used (best fit may shrink it)
    std::vector<std::string> lines;
    std::vector<float> lineWidths;
    std::vector<Quad> quads;
    float width = 0;              // widest line
    float height = 0;             // all lines
    bool fits = true;             // every line fits the rect both ways
};

// A UI text in DejaVu Sans (regular or bold). fontSize is the line's pixel
// height in canvas units. Wraps at spaces (a word longer than the rect
// overflows its line), honours '\n', aligns by a TextAnchor, and with best fit
// picks the largest whole size in [minSize, maxSize] at which the text fits.
// Lines that do not fit the rect's height are dropped unless verticalOverflow.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;
    FontStyle fontStyle = FontStyle::Regular;
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool verticalOverflow = false;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    float lineSpacing = 1.f;

    void SetText(std::string t) { text = std::move(t); }
    const std::string& GetText() const { return text; }

    // The layout in a rect of that size (canvas units); cached until an input changes.
    const TextLayout& Layout(Vector2 rectSize) const;
    // Size of the text on one line per paragraph, at fontSize.
    Vector2 PreferredSize() const;

    void Populate(UIGeometry& out, const UIDrawInfo& info) override;

private:
    const Font& font() const;
    TextLayout Compute(Vector2 rectSize, int size) const;

    mutable std::shared_ptr<const Font> m_font;
    mutable FontStyle m_fontStyle = FontStyle::Regular;
    struct Key {
        std::string text;
        Vector2 rect{-1.f};
        int fontSize = 0, minSize = 0, maxSize = 0;
        float lineSpacing = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        FontStyle style = FontStyle::Regular;
        bool wrap = false, overflow = false, bestFit = false;
        bool operator==(const Key&) const = default;
    };
    mutable Key m_key;
    mutable TextLayout m_layout;
    mutable bool m_cached = false;
};
