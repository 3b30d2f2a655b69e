/*
 * Changes image components, rebuilds the draw list and inspects the vertices, indices and commands
 * that come out, so shapes are checked as geometry without rendering. The fixture's canvas has a
 * scale of 0.5, which is why sizes in units halve to pixels. Later tests look at the sprite pixels
 * themselves, count texture traffic through a fake store, and let tweens drive UI properties over
 * frames.
 */
#include "UITestEnv.h"
#include "platform/core/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/UITween.h"

namespace {
struct FillCase {
    const char* what;
    Image::FillMethod method;
    // The meaning depends on the method: horizontal 0 is left and 1 right, vertical 0 is bottom
    // and 1 top, and radial 0, 1 and 2 are bottom, right and top.
    int origin;
    // Matters for the radial rows; the straight ones leave it true.
    bool clockwise;
    float amount;
    float areaShare;
    // Bounds as shares of the rect (list pixels: x right, y down from the rect's top).
    float minX, maxX, minY, maxY;
};
}  // namespace

TEST_F(UITest, FillAmountCoversTheRightShareOfTheRect) {
    // 400x200 units -> 200x100 pixels, centred: x 170..370, y (down) 430..530.
    Image& img = MakeImage("bar", {0, 0}, {400, 200});
    img.type = Image::Type::Filled;
    // Clockwise from the bottom sweeps the left side first, so a half fill has x bounds 0 to 0.5.
    // Three quarters clockwise from the right leaves out just the upper right quadrant: its bounds
    // are the whole rect, and the area alone tells it from a full fill.
    const FillCase cases[] = {
        {"horizontal from the left", Image::FillMethod::Horizontal, 0, true, 0.5f, 0.5f, 0, 0.5f, 0, 1},
        {"horizontal from the right", Image::FillMethod::Horizontal, 1, true, 0.25f, 0.25f, 0.75f, 1, 0, 1},
        {"vertical from the bottom", Image::FillMethod::Vertical, 0, true, 0.5f, 0.5f, 0, 1, 0.5f, 1},
        {"vertical from the top", Image::FillMethod::Vertical, 1, true, 0.3f, 0.3f, 0, 1, 0, 0.3f},
        {"radial half, clockwise from the bottom", Image::FillMethod::Radial360, 0, true, 0.5f, 0.5f, 0, 0.5f, 0, 1},
        {"radial half, anticlockwise from the bottom", Image::FillMethod::Radial360, 0, false, 0.5f, 0.5f, 0.5f, 1, 0, 1},
        {"radial quarter, clockwise from the top", Image::FillMethod::Radial360, 2, true, 0.25f, 0.25f, 0.5f, 1, 0, 0.5f},
        {"radial three quarters from the right", Image::FillMethod::Radial360, 1, true, 0.75f, 0.75f, 0, 1, 0, 1},
        {"radial full", Image::FillMethod::Radial360, 3, true, 1.f, 1.f, 0, 1, 0, 1},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.what);
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillClockwise = c.clockwise;
        img.SetFillAmount(c.amount);
        // The draw entry is looked up anew after each rebuild, since it describes a range in the
        // list just built.
        ui.Rebuild();
        const auto* d = ui.FindDrawn(img);
        ASSERT_NE(d, nullptr);
        const Coverage cov = CoverageOf(ui.drawList(), *d);
        // A half fill covers 200 * 100 * 0.5 = 10000 square pixels.
        EXPECT_NEAR(cov.area, 200.f * 100.f * c.areaShare, 1.f);
        EXPECT_NEAR((cov.minX - 170.f) / 200.f, c.minX, 1e-3f);
        EXPECT_NEAR((cov.maxX - 170.f) / 200.f, c.maxX, 1e-3f);
        EXPECT_NEAR((cov.minY - 430.f) / 100.f, c.minY, 1e-3f);
        EXPECT_NEAR((cov.maxY - 430.f) / 100.f, c.maxY, 1e-3f);
    }
    img.SetFillAmount(0.f);
    ui.Rebuild();
    // An empty fill yields no draw entry at all, rather than one without area.
    EXPECT_EQ(ui.FindDrawn(img), nullptr);
    img.SetFillAmount(7.f);
    // Amounts above 1 are clamped when set.
    EXPECT_EQ(img.fillAmount(), 1.f);
}

// A half fill has to cut the texture at u = 0.5. Squeezing the whole sprite into the half would
// give the right shape but a largest u of 1.
TEST_F(UITest, FilledUvsFollowThePartShown) {
    Image& img = MakeImage("bar", {0, 0}, {400, 200});
    img.sprite = ui.sprites().Circle();
    img.type = Image::Type::Filled;
    img.SetFillAmount(0.5f);
    ui.Rebuild();
    const auto* d = ui.FindDrawn(img);
    ASSERT_NE(d, nullptr);
    float maxU = 0.f;
    // The entry is a range of indices, so vertices are reached through the index list.
    for (std::uint32_t i = d->firstIndex; i < d->firstIndex + d->indexCount; ++i)
        maxU = std::max(maxU, ui.drawList().vertices[ui.drawList().indices[i]].uv.x);
    EXPECT_NEAR(maxU, 0.5f, 1e-4f);
    EXPECT_NE(ui.drawList().commands.back().texture, 0u);
}

TEST_F(UITest, SlicedSpritesKeepTheirCornersAndGroupsMultiplyAlpha) {
    Image& img = MakeImage("panel", {0, 0}, {600, 300});
    img.sprite = ui.sprites().RoundedRect(24);
    img.type = Image::Type::Sliced;
    img.color = {1, 1, 1, 0.8f};
    // The group sits on the canvas, not on the panel, so its alpha has to be inherited.
    auto& outer = canvas.gameObject().AddComponent<CanvasGroup>();
    outer.alpha = 0.5f;
    ui.Rebuild();
    const auto* d = ui.FindDrawn(img);
    ASSERT_NE(d, nullptr);
    // Nine-slicing gives 3 x 3 cells of two triangles each, 54 indices.
    EXPECT_EQ(d->indexCount, 9u * 6u);
    const Coverage cov = CoverageOf(ui.drawList(), *d);
    EXPECT_NEAR(cov.area, 300.f * 150.f, 0.5f);
    // The first cell is the bottom-left corner: 25 texture pixels = 12.5 screen pixels at scale 0.5.
    const auto& v = ui.drawList().vertices;
    const auto& idx = ui.drawList().indices;
    // Relies on the first two indices being the ends of the first cell's bottom edge; another
    // vertex order would break this line.
    EXPECT_NEAR(v[idx[d->firstIndex + 1]].pos.x - v[idx[d->firstIndex]].pos.x, 12.5f, 1e-3f);
    // 0.8 from the image times 0.5 from the group.
    EXPECT_NEAR(v[idx[d->firstIndex]].color.a, 0.4f, 1e-5f);

    outer.alpha = 0.f;  // invisible: nothing drawn
    ui.Rebuild();
    EXPECT_EQ(ui.FindDrawn(img), nullptr);
}

TEST_F(UITest, ProceduralIconsHaveShapeAndUnknownNamesWarn) {
    for (const std::string& name : SpriteLibrary::IconNames()) {
        SCOPED_TRACE(name);
        SpritePtr s = ui.sprites().Icon(name);
        ASSERT_TRUE(s && s->texture);
        int solid = 0, clear = 0;
        const auto& px = s->texture->rgba;
        // Starts at byte 3 and steps by 4 to visit the alpha of each RGBA pixel. Requiring over 5%
        // solid and over 20% clear pixels catches both an empty icon and a filled square.
        for (size_t i = 3; i < px.size(); i += 4) {
            solid += px[i] > 200;
            clear += px[i] < 20;
        }
        const int total = SpriteLibrary::kIconSize * SpriteLibrary::kIconSize;
        EXPECT_GT(solid, total / 20);
        EXPECT_GT(clear, total / 5);
        EXPECT_EQ(ui.sprites().Icon(name), s);  // made once
    }
    LogCapture log;
    // An unknown name still gives a usable sprite pointer, and asking twice logs one warning.
    EXPECT_TRUE(ui.sprites().Icon("no_such_icon"));
    ui.sprites().Icon("no_such_icon");
    EXPECT_EQ(log.Count("no_such_icon"), 1);
}

TEST_F(UITest, TexturesUploadOnceAndFreeWhenUnused) {
    // Hands out ids from 1 because 0 stands for no texture in these tests.
    struct CountingStore : TextureStore {
        int created = 0, updated = 0, destroyed = 0;
        TextureId CreateTexture(int, int, const std::uint8_t*) override { return static_cast<TextureId>(++created); }
        void UpdateTexture(TextureId, int, int, const std::uint8_t*) override { ++updated; }
        void DestroyTexture(TextureId) override { ++destroyed; }
    } store;
    // Declared after the store so that it is destroyed first: the UI system inside it holds the
    // store's address.
    CoreTestEnv env2;
    UISystem::Output out;
    out.textures = &store;
    UISystem& ui2 = env2.engine.AddSystem(std::make_unique<UISystem>(out, 540, 960));
    GameObject& cgo = env2.scene().CreateGameObject("c");
    cgo.AddComponent<Canvas>();
    Image& a = RectTransform::Create(env2.scene(), "a", &cgo.transform()).gameObject().AddComponent<Image>();
    // 4 x 4 pixels of four bytes make the 64 bytes.
    auto tex = std::make_shared<UITexture>(UITexture{4, 4, std::vector<std::uint8_t>(64, 255), 0});
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = tex;
    a.sprite = sprite;
    env2.Frames(3);
    // Three frames drew the same texture, yet it was created once.
    EXPECT_EQ(store.created, 1);
    // Raising the version is how changed pixels are announced; the next frame then uploads them.
    tex->version++;
    env2.Frames(1);
    EXPECT_EQ(store.updated, 1);
    // The image, the sprite and the local pointer each keep the texture alive, so all three have
    // to let go before the next frame can free it.
    a.sprite = nullptr;
    sprite.reset();
    tex.reset();
    env2.Frames(1);
    EXPECT_EQ(store.destroyed, 1);
    RawImage& raw = RectTransform::Create(env2.scene(), "raw", &cgo.transform()).gameObject().AddComponent<RawImage>();
    // A raw image takes a texture id directly, and the id must reach the draw command unchanged.
    raw.texture = 77;
    ui2.Rebuild();
    EXPECT_EQ(ui2.drawList().commands.back().texture, 77u);
}

TEST_F(UITest, TweensDriveFillAlphaAndAnchoredPosition) {
    Image& img = MakeImage("bar", {0, 0}, {400, 200});
    auto& group = img.gameObject().AddComponent<CanvasGroup>();
    img.type = Image::Type::Filled;
    img.SetFillAmount(0.f);
    UITween::Fill(img, 0.8f, 0.2f).SetEase(Ease::Linear);
    UITween::Fade(group, 0.f, 0.2f);
    UITween::AnchorPosY(*img.rectTransform(), -250.f, 0.2f);
    // Six frames are 0.1 s, half the duration, which puts the fill near 0.4.
    env.Frames(6);
    EXPECT_GT(img.fillAmount(), 0.3f);  // linear: about halfway
    EXPECT_LT(img.fillAmount(), 0.5f);
    // 16 frames in all pass the 0.2 s end, so the values must sit on their targets.
    env.Frames(10);
    EXPECT_FLOAT_EQ(img.fillAmount(), 0.8f);
    EXPECT_FLOAT_EQ(group.alpha, 0.f);
    EXPECT_FLOAT_EQ(img.rectTransform()->anchoredPosition.y, -250.f);
    // Destroying the target ends its tweens quietly.
    UITween::Fill(img, 0.f, 1.f);
    Destroy(img.gameObject());
    EXPECT_NO_THROW(env.Frames(5));
}
