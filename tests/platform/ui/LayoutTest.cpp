#include "UITestEnv.h"
#include "platform/ui/LayoutGroup.h"

TEST_F(UITest, CanvasScalesFromTheReferenceResolutionAtTwoWindowSizes) {
    RectTransform& corner = Make("corner", {-50, -50}, {100, 100});
    corner.anchorMin = corner.anchorMax = corner.pivot = {1, 1};
    struct Case {
        int w, h;
        float match;
        float scale;
        UIRect rect;
    };
    const Case cases[] = {
        {540, 960, 0.f, 0.5f, {465, 885, 50, 50}},
        {540, 960, 1.f, 0.5f, {465, 885, 50, 50}},
        {1080, 2340, 0.f, 1.f, {930, 2190, 100, 100}},
        // Matching height on a taller phone: the canvas gets wider than 1080.
        {1080, 2340, 1.f, 2340.f / 1920.f, {1080 - 100 * 2340.f / 1920.f - 50 * 2340.f / 1920.f,
                                            2340 - 150 * 2340.f / 1920.f, 100 * 2340.f / 1920.f,
                                            100 * 2340.f / 1920.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
        ui.SetScreenSize(c.w, c.h);
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f);
        const UIRect r = corner.screenRect();
        EXPECT_NEAR(r.x, c.rect.x, 0.01f);
        EXPECT_NEAR(r.y, c.rect.y, 0.01f);
        EXPECT_NEAR(r.width, c.rect.width, 0.01f);
        EXPECT_NEAR(r.height, c.rect.height, 0.01f);
    }
    // Blending both: the geometric mean of the two ratios.
    canvas.matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(canvas.scaleFactor(), std::sqrt(2340.f / 1920.f), 1e-4f);
}

TEST_F(UITest, RectTransformAnchorsPivotAndScale) {
    RectTransform& panel = Make("panel", {0, 0}, {0, 0});
    panel.Stretch(40, 100, 60, 20);  // canvas 1080x1920 -> (40,100)-(1020,1900)
    EXPECT_EQ(panel.screenRect(), (UIRect{20, 50, 490, 900}));

    // A bar anchored across the top of the panel, 80 high, pivot at its top.
    RectTransform& bar = Make("bar", {0, -10}, {-20, 80}, &panel.transform());
    bar.anchorMin = {0, 1};
    bar.anchorMax = {1, 1};
    bar.pivot = {0.5f, 1};
    // Panel is 980 x 1800 canvas units; bar 960 wide, top at 1900 - 10.
    EXPECT_EQ(bar.screenRect(), (UIRect{25, 905, 480, 40}));
    EXPECT_EQ(bar.size(), Vector2(960, 80));

    // Scaling the panel about its pivot (centre) scales the children with it.
    panel.transform().SetLocalScale({0.5f, 0.5f, 1});
    const UIRect p = panel.screenRect();
    EXPECT_NEAR(p.center().x, 265.f, 1e-3f);
    EXPECT_NEAR(p.width, 245.f, 1e-3f);
    const UIRect b = bar.screenRect();
    EXPECT_NEAR(b.width, 240.f, 1e-3f);
    EXPECT_NEAR(b.yMax(), p.yMax() - 2.5f, 1e-3f);  // 10 units below, at half scale twice

    // offsetMin/offsetMax agree with Stretch.
    EXPECT_EQ(panel.offsetMin(), Vector2(40, 100));
    EXPECT_EQ(panel.offsetMax(), Vector2(-60, -20));
}

TEST_F(UITest, LayoutGroupsLineUpActiveChildrenWithPaddingSpacingAndAlignment) {
    RectTransform& row = Make("row", {0, 0}, {1000, 200});
    auto& h = row.gameObject().AddComponent<HorizontalLayoutGroup>();
    h.padding = {10, 20, 30, 40};
    h.spacing = 5;
    h.childAlignment = TextAnchor::MiddleCenter;
    RectTransform& a = Make("a", {0, 0}, {100, 50}, &row.transform());
    RectTransform& hidden = Make("hidden", {0, 0}, {300, 50}, &row.transform());
    RectTransform& b = Make("b", {0, 0}, {200, 100}, &row.transform());
    hidden.gameObject().SetActive(false);
    ui.UpdateLayout();
    // Row of 100 + 5 + 200 = 305 centred in the 970 inner width starting at 10.
    const UIRect r = row.screenRect();
    const float x0 = 10 + (970 - 305) / 2.f;
    EXPECT_NEAR((a.screenRect().x - r.x) * 2, x0, 1e-3f);
    EXPECT_NEAR((b.screenRect().x - r.x) * 2, x0 + 105, 1e-3f);
    // Vertically centred inside top 30 / bottom 40 padding: inner centre at 200 - 30 - 65.
    EXPECT_NEAR((a.screenRect().center().y - r.y) * 2, 105.f, 1e-3f);
    EXPECT_NEAR((b.screenRect().center().y - r.y) * 2, 105.f, 1e-3f);

    RectTransform& col = Make("col", {0, 0}, {300, 10});
    auto& v = col.gameObject().AddComponent<VerticalLayoutGroup>();
    v.spacing = 10;
    v.fitContentSize = true;
    v.childForceExpandCross = true;
    RectTransform& c1 = Make("c1", {0, 0}, {50, 40}, &col.transform());
    RectTransform& c2 = Make("c2", {0, 0}, {50, 60}, &col.transform());
    ui.UpdateLayout();
    EXPECT_EQ(col.sizeDelta.y, 110.f);
    EXPECT_EQ(c1.sizeDelta.x, 300.f);
    EXPECT_NEAR(col.screenRect().yMax() - c1.screenRect().yMax(), 0.f, 1e-3f);
    EXPECT_NEAR(c1.screenRect().y - c2.screenRect().yMax(), 5.f, 1e-3f);
}
