/*
 * Lays out and draws text with real font metrics and checks line breaks, alignment, size fitting
 * and glyph quads. Most tests call Layout with an explicit size and read the lines, widths and
 * quads from the result; the drawing test goes through a rebuild and the draw list instead.
 * Expected positions are derived from measured widths and heights, with tolerances for the space
 * around glyphs.
 */
#include "UITestEnv.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

namespace {
// The scene owns the component, so the reference holds as long as its object does.
Text& MakeText(UITest& t, const std::string& s, Vector2 size) {
    Text& text = t.Make("text", {0, 0}, size).gameObject().AddComponent<Text>();
    text.text = s;
    return text;
}
}  // namespace

TEST_F(UITest, FontLoadsDejaVuWithSaneMetrics) {
    auto regular = Font::Get(FontStyle::Regular);
    auto bold = Font::Get(FontStyle::Bold);
    ASSERT_TRUE(regular->ok());
    ASSERT_TRUE(bold->ok());
    EXPECT_EQ(Font::Get(FontStyle::Regular), regular);  // shared
    EXPECT_GT(regular->ascent(), 0.f);
    // Measured upwards from the baseline, so the descent is negative.
    EXPECT_LT(regular->descent(), 0.f);
    EXPECT_GT(regular->glyph('W').advance, regular->glyph('i').advance);
    EXPECT_GT(bold->glyph('a').advance, regular->glyph('a').advance);
    EXPECT_TRUE(regular->glyph('A').visible);
    EXPECT_FALSE(regular->glyph(' ').visible);
    // Outside Latin-1 falls back to '?'.
    EXPECT_EQ(&regular->glyph(0x4E2D), &regular->glyph('?'));
}

TEST_F(UITest, MissingFontWarnsAndStillMeasures) {
    // Has to exist before the load, or the warning would be missed.
    LogCapture log;
    auto f = Font::Load("/nonexistent/font.ttf");
    EXPECT_FALSE(f->ok());
    EXPECT_TRUE(log.Contains("/nonexistent/font.ttf"));
    EXPECT_GT(f->glyph('a').advance, 0.f);
}

TEST_F(UITest, TextWrapsAtSpacesWithinTheWidthAndKeepsNewlines) {
    Text& t = MakeText(*this, "Speed it up! Normal Speed!\nLevel 12", {300, 400});
    t.fontSize = 40;
    const TextLayout& l = t.Layout({300, 400});
    // The newline alone gives two lines, so a third proves that the width caused a break.
    ASSERT_GE(l.lines.size(), 3u);
    EXPECT_EQ(l.lines.back(), "Level 12");
    std::string joined;
    for (size_t i = 0; i < l.lines.size(); ++i) {
        EXPECT_LE(l.lineWidths[i], 300.f + 1e-3f) << l.lines[i];
        EXPECT_NE(l.lines[i].front(), ' ');
        EXPECT_NE(l.lines[i].back(), ' ');
        // Putting one space back at each break must restore the text, which shows that wrapping
        // drops the separator and no other character.
        joined += (i ? " " : "") + l.lines[i];
    }
    EXPECT_EQ(joined, "Speed it up! Normal Speed! Level 12");
    EXPECT_TRUE(l.fits);
    // Every glyph stays inside the rect horizontally.
    for (const auto& q : l.quads) {
        // Two units of slack, as a glyph's ink may reach slightly past its advance.
        EXPECT_GE(q.rect.x, -2.f);
        EXPECT_LE(q.rect.xMax(), 302.f);
    }

    t.wrap = false;
    const TextLayout& one = t.Layout({300, 400});
    // Without wrapping just the newline breaks, and the first line is then wider than 300, so the
    // text no longer fits.
    EXPECT_EQ(one.lines.size(), 2u);
    EXPECT_FALSE(one.fits);
}

TEST_F(UITest, AlignmentPlacesLinesInTheRect) {
    Text& t = MakeText(*this, "Go", {400, 200});
    t.fontSize = 50;
    struct Case {
        TextAnchor a;
        float left, top;  // expected offsets of the line box from the rect's left and top
    };
    // Taken from the layout itself, so the expected offsets hold for whatever the font measures.
    const float w = t.Layout({400, 200}).lineWidths[0];
    const float h = t.Layout({400, 200}).height;
    for (const Case& c : {Case{TextAnchor::UpperLeft, 0, 0}, Case{TextAnchor::MiddleCenter, (400 - w) / 2, (200 - h) / 2},
                          Case{TextAnchor::LowerRight, 400 - w, 200 - h}}) {
        t.alignment = c.a;
        const TextLayout& l = t.Layout({400, 200});
        float minX = 1e9f, maxY = -1e9f;
        for (auto& q : l.quads) {
            // Quad y grows upwards from the rect's bottom, so the gap at the top is 200 minus the
            // highest edge.
            minX = std::min(minX, q.rect.x);
            maxY = std::max(maxY, q.rect.yMax());
        }
        EXPECT_NEAR(minX, c.left, 6.f);          // glyph side bearings
        EXPECT_NEAR(200 - maxY, c.top, 12.f);    // cap height below the ascent
        EXPECT_LE(200 - maxY, c.top + 12.f);
    }
}

TEST_F(UITest, BestFitPicksTheLargestSizeThatFits) {
    Text& t = MakeText(*this, "No video ads are available!", {360, 120});
    t.resizeTextForBestFit = true;
    t.resizeTextMinSize = 10;
    t.resizeTextMaxSize = 80;
    const TextLayout& l = t.Layout({360, 120});
    const int s = l.fontSize;
    // Lying strictly between the limits shows that the fit, not a limit, chose the size.
    EXPECT_GT(s, 10);
    EXPECT_LT(s, 80);
    EXPECT_TRUE(l.fits);
    // One size up no longer fits.
    Text& probe = MakeText(*this, t.text, {360, 120});
    // The probe has a fixed size. Failing at s + 1 and fitting at s makes s the largest whole size
    // that works.
    probe.fontSize = s + 1;
    EXPECT_FALSE(probe.Layout({360, 120}).fits);
    probe.fontSize = s;
    EXPECT_TRUE(probe.Layout({360, 120}).fits);

    // Short text reaches the maximum; impossible text stays at the minimum.
    t.text = "OK";
    EXPECT_EQ(t.Layout({360, 120}).fontSize, 80);
    t.text = "Incomprehensibilities";
    // A single word has no space to break at and is too wide for 40 units, so the search ends at
    // the minimum instead of going below it.
    EXPECT_EQ(t.Layout({40, 120}).fontSize, 10);
}

TEST_F(UITest, LinesBeyondTheHeightAreDroppedUnlessOverflowing) {
    Text& t = MakeText(*this, "a\nb\nc\nd\ne", {200, 100});
    t.fontSize = 40;
    const TextLayout& cut = t.Layout({200, 100});
    // Two lines take about 94 of the 100 units and a third would need about 141.
    EXPECT_EQ(cut.lines.size(), 2u);  // a line is ~47 units high
    EXPECT_FALSE(cut.fits);
    t.verticalOverflow = true;
    EXPECT_EQ(t.Layout({200, 100}).lines.size(), 5u);
}

TEST_F(UITest, TextDrawsGlyphQuadsWithTheAtlasAndBrokenUtf8IsSafe) {
    Text& t = MakeText(*this, "Level 3", {400, 100});
    t.color = {1, 0, 0, 1};
    ui.Rebuild();
    const auto* d = ui.FindDrawn(t);
    ASSERT_NE(d, nullptr);
    // The space produces no quad; each visible glyph is two triangles.
    EXPECT_EQ(d->indexCount, 6u * 6u);  // six visible glyphs
    const DrawList2D& list = ui.drawList();
    EXPECT_NE(list.commands.back().texture, 0u);
    EXPECT_EQ(list.vertices[list.indices[d->firstIndex]].color, (Color{1, 0, 0, 1}));

    // C3 needs a continuation byte and 28 is not one. The length of 7 ends the string right after
    // E2, in the middle of a three-byte sequence, so the decoder must not read on past the end.
    t.text = std::string("ok \xC3\x28 \xE2\x82", 7);  // invalid sequences
    EXPECT_NO_THROW(ui.Rebuild());
    EXPECT_EQ(t.Layout({400, 100}).lines.size(), 1u);
    t.text = "Caf\xC3\xA9";  // é is Latin-1
    // Five bytes but four characters: C3 A9 must decode to a single glyph.
    EXPECT_EQ(t.Layout({400, 100}).quads.size(), 4u);
}
