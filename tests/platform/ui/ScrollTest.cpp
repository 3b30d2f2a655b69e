/*
 * Drags a clipped strip with injected input, lets frames run until it comes to rest, and checks
 * where it stopped. The fixture builds a snapping row of buttons and places the first in the
 * centre; a separate test scrolls freely without snapping. Offsets are measured from screen rects,
 * so layout, scrolling and scaling are all covered together.
 */
#include "UITestEnv.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"

namespace {
// A 600-unit viewport over a strip of six 200-unit buttons, snapping to centre.
struct ScrollTest : UITest {
    // These initialisers run in order after the UITest base is built, and content needs view, so
    // the order of the fields matters.
    RectTransform& view = Make("view", {0, 0}, {600, 200});
    ScrollRect& scroll = view.gameObject().AddComponent<ScrollRect>();
    RectTransform& content = Make("content", {0, 0}, {0, 200}, &view.transform());
    std::vector<int> clicks = std::vector<int>(6, 0);
    std::vector<int> snapped;

    ScrollTest() {
        view.gameObject().AddComponent<Image>();
        // Anchor and pivot at the left middle make the position the offset of the strip's left
        // edge, and the strip grows to the right as the layout widens it to 6 * 200 = 1200.
        content.anchorMin = content.anchorMax = {0, 0.5f};
        content.pivot = {0, 0.5f};
        auto& row = content.gameObject().AddComponent<HorizontalLayoutGroup>();
        row.fitContentSize = true;
        for (int i = 0; i < 6; ++i)
            MakeButton("b" + std::to_string(i), {0, 0}, {200, 200}, &clicks[static_cast<size_t>(i)], &content.transform());
        scroll.content = &content;
        scroll.snapToChildren = true;
        scroll.onSnapped.Add([this](int i) { snapped.push_back(i); });
        // The layout has to place the buttons before SnapTo can centre one. The list is cleared
        // afterwards so that tests count just their own snaps.
        ui.UpdateLayout();
        scroll.SnapTo(0, true);
        snapped.clear();
    }
    // Screen distances are doubled to undo the canvas scale of 0.5.
    float ChildOffset(int i) {  // child centre minus viewport centre, canvas units
        return (content.transform().GetChild(i)->gameObject().GetComponent<RectTransform>()->screenRect().center().x -
                view.screenRect().center().x) * 2.f;
    }
};
}  // namespace

TEST_F(ScrollTest, SlowDragsSettleOnTheNearestChild) {
    EXPECT_NEAR(ChildOffset(0), 0.f, 0.01f);
    struct Case {
        float drag;  // canvas units, negative = finger to the left
        int expected;
    };
    // Each drag starts where the last one settled. From child 1, a drag of -420 moves the centre
    // to 200 + 420 = 620, nearest to child 3 at 600; then 150 back gives 450, nearest to child 2
    // at 400. The last goes far past the end and stops at child 5.
    for (const Case& c : {Case{-60, 0}, Case{-140, 1}, Case{-420, 3}, Case{150, 2}, Case{-2000, 5}}) {
        SCOPED_TRACE(c.drag);
        snapped.clear();
        Drag(Screen({0, 0}), Screen({c.drag, 0}), 30, 20);  // held still before lifting: no flick
        env.Frames(90);
        EXPECT_FALSE(scroll.isSnapping());
        EXPECT_EQ(scroll.snappedIndex(), c.expected);
        EXPECT_NEAR(ChildOffset(c.expected), 0.f, 0.01f);
        // One notice per drag, even for the first, which returns to the child it left.
        ASSERT_EQ(snapped.size(), 1u);
        EXPECT_EQ(snapped[0], c.expected);
    }
    // Dragging never clicked a button.
    for (int n : clicks) EXPECT_EQ(n, 0);
}

TEST_F(ScrollTest, QuickFlickMovesOnOneChild) {
    // 80 units is less than half a button, so by distance alone it would fall back to child 0; the
    // speed at release carries it on by one.
    Drag(Screen({0, 0}), Screen({-80, 0}), 3);  // short but fast
    env.Frames(90);
    EXPECT_EQ(scroll.snappedIndex(), 1);
    Drag(Screen({0, 0}), Screen({80, 0}), 3);
    env.Frames(90);
    EXPECT_EQ(scroll.snappedIndex(), 0);
}

TEST_F(ScrollTest, ContentIsClippedForDrawingAndRaycasts) {
    // Child 4 sits outside the viewport's right edge.
    EXPECT_GT(ChildOffset(4), 300.f);
    // The centre of child 4 in pixels, where its button would be hit if the viewport did not clip
    // raycasts.
    const Vector2 p = Screen({0, 0}) + Vector2(ChildOffset(4) * 0.5f, 0.f);
    EXPECT_EQ(ui.RaycastTop(p), nullptr);
    Tap(Screen({0, 0}));
    EXPECT_EQ(clicks[0], 1);  // a tap without movement clicks

    ui.Rebuild();
    const auto* d = ui.FindDrawn(*content.transform().GetChild(1)->gameObject().GetComponent<Image>());
    ASSERT_NE(d, nullptr);
    const UIRect v = view.screenRect();
    // A command can cover several elements, so the one whose index range holds the child's first
    // index is sought.
    for (const DrawCmd2D& cmd : ui.drawList().commands)
        if (cmd.firstIndex <= d->firstIndex && d->firstIndex < cmd.firstIndex + cmd.indexCount) {
            EXPECT_NEAR(cmd.clip.x, v.x, 1e-3f);
            // Screen rects count y up from the bottom and clip rects down from the top. The view's
            // top edge is at 480 + 50 = 530, which gives 960 - 530 = 430.
            EXPECT_NEAR(cmd.clip.y, 960.f - v.yMax(), 1e-3f);
            EXPECT_NEAR(cmd.clip.w, v.width, 1e-3f);
        }
}

TEST_F(UITest, FreeScrollGlidesAndStopsAtTheEdges) {
    RectTransform& view = Make("view", {0, 0}, {600, 200});
    ScrollRect& scroll = view.gameObject().AddComponent<ScrollRect>();
    view.gameObject().AddComponent<Image>();
    RectTransform& content = Make("content", {0, 0}, {1800, 200}, &view.transform());
    content.anchorMin = content.anchorMax = content.pivot = {0, 0.5f};
    scroll.content = &content;
    // The strip is 1200 units longer than the view, so this drag leaves room to glide.
    Drag(Screen({0, 0}), Screen({-300, 0}), 5);
    const float released = content.anchoredPosition.x;
    env.Frames(5);
    EXPECT_LT(content.anchoredPosition.x, released);  // still gliding
    env.Frames(300);
    // Exact zero: the glide must come to a stop, not fade for ever.
    EXPECT_EQ(scroll.velocity(), Vector2(0.f));
    // Dragging far past the end stops with the content's right edge on the viewport's.
    Drag(Screen({0, 0}), Screen({-3000, 0}), 5);
    env.Frames(60);
    EXPECT_NEAR(content.screenRect().xMax(), view.screenRect().xMax(), 0.01f);
    Drag(Screen({0, 0}), Screen({3000, 0}), 5);
    env.Frames(60);
    EXPECT_NEAR(content.screenRect().x, view.screenRect().x, 0.01f);
}
