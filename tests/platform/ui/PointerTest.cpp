/*
 * Injects pointer input, steps frames and checks what the UI's event handling makes of it: whether
 * the pointer is over UI, which button gets a click, and how pressing and dragging change a button
 * or slider. Positions are written in canvas units from the centre and turned into screen pixels
 * by Screen(). Injected events take effect when a frame runs, so each check follows a frame step
 * or a helper such as Tap or Drag.
 */
#include "UITestEnv.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"

namespace {
// Records what the game would see in Update: the pointer-over-UI answer.
struct OverProbe : Component {
    // Holds the answer from the latest press and is meaningful once sawDown is true.
    bool overOnDown = false;
    bool sawDown = false;
    void Update() override {
        if (Input::GetMouseButtonDown(0)) {
            sawDown = true;
            // Game code asks this in the very frame of the press, so the UI must have handled the
            // pointer before Update runs; otherwise the answer would be a frame old.
            overOnDown = EventSystem::Of(gameObject())->IsPointerOverGameObject();
        }
    }
};
}  // namespace

TEST_F(UITest, PointerOverUiFollowsRaycastTargetsAndGroups) {
    Image& panel = MakeImage("panel", {0, 0}, {400, 400});
    auto& probe = env.scene().CreateGameObject("probe").AddComponent<OverProbe>();
    // Presses and releases at a point and returns whether UI was under it. It also checks that the
    // probe, asking during the frame, got the same answer as the test does after it.
    auto pressAt = [&](Vector2 p) {
        probe.sawDown = false;
        input.InjectDown(p.x, p.y);
        env.Frames(1);
        const bool over = ui.eventSystem().IsPointerOverGameObject();
        input.InjectUp(p.x, p.y);
        // Lets the release be handled so that the next press starts clean.
        env.Frames(2);
        EXPECT_TRUE(probe.sawDown);
        EXPECT_EQ(probe.overOnDown, over);
        return over;
    };
    EXPECT_TRUE(pressAt(Screen({0, 0})));
    // The panel is 400 wide and centred, so it ends at 200.
    EXPECT_FALSE(pressAt(Screen({300, 0})));
    EXPECT_FALSE(ui.eventSystem().IsPointerOverGameObject());  // no finger, nothing under it

    // Either switch is enough to let the pointer through: the image's own flag here, or the
    // group's blocksRaycasts below.
    panel.raycastTarget = false;
    EXPECT_FALSE(pressAt(Screen({0, 0})));
    panel.raycastTarget = true;
    auto& group = panel.gameObject().AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    EXPECT_FALSE(pressAt(Screen({0, 0})));
    group.blocksRaycasts = true;
    group.interactable = false;  // still covers the screen
    EXPECT_TRUE(pressAt(Screen({0, 0})));
    panel.gameObject().SetActive(false);
    EXPECT_FALSE(pressAt(Screen({0, 0})));
}

TEST_F(UITest, ClicksGoToTheTopmostInteractableTarget) {
    int below = 0, above = 0;
    Button& bottom = MakeButton("bottom", {0, 0}, {300, 300}, &below);
    // The buttons span -150 to 150 and -100 to 200, so a tap at 0 hits both.
    Button& top = MakeButton("top", {50, 0}, {300, 300}, &above);
    (void)bottom;
    struct Case {
        const char* what;
        std::function<void()> setup;
        int below, above;
    };
    CanvasGroup* group = nullptr;
    // The cases build on one another and must keep this order: the third undoes the second and
    // creates the group that the fourth changes.
    const Case cases[] = {
        {"the later sibling is on top", [] {}, 0, 1},
        {"a non-interactable button still blocks", [&] { top.SetInteractable(false); }, 0, 0},
        {"a non-interactable group blocks too",
         [&] {
             top.SetInteractable(true);
             group = &top.gameObject().AddComponent<CanvasGroup>();
             group->interactable = false;
         },
         0, 0},
        {"a group that lets raycasts through passes the click below",
         [&] {
             group->interactable = true;
             group->blocksRaycasts = false;
         },
         1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counts restart before each tap, so the expected numbers are for that case alone.
        below = above = 0;
        c.setup();
        Tap(Screen({0, 0}));
        EXPECT_EQ(below, c.below);
        EXPECT_EQ(above, c.above);
    }

    // The canvas with the higher sorting order is on top, whichever was made first.
    group->blocksRaycasts = true;
    Canvas& popup = MakeCanvas("popup", 5);
    int popupClicks = 0;
    MakeButton("popupButton", {0, 0}, {200, 200}, &popupClicks, &popup.transform());
    // With 10 against the popup's 5 the first canvas wins; at 0 it loses and the same tap reaches
    // the popup.
    canvas.sortingOrder = 10;
    below = above = 0;
    Tap(Screen({0, 0}));
    EXPECT_EQ(popupClicks, 0);
    EXPECT_EQ(above, 1);
    canvas.sortingOrder = 0;
    Tap(Screen({0, 0}));
    EXPECT_EQ(popupClicks, 1);
}

TEST_F(UITest, PressStateTintAndReleaseOutsideDoesNotClick) {
    int clicks = 0;
    Button& b = MakeButton("b", {0, 0}, {200, 200}, &clicks);
    Image& img = *b.GetComponent<Image>();
    // A child label without its own handler forwards to the button.
    MakeImage("label", {0, 0}, {100, 50}, &b.transform());
    // The button reaches 100 units from the centre, so the second point is well outside.
    const Vector2 in = Screen({0, 0}), out = Screen({400, 400});
    input.InjectDown(in.x, in.y);
    env.Frames(1);
    // The press landed on the label, which covers the button's middle.
    EXPECT_TRUE(b.isPressed());
    EXPECT_EQ(img.tint(), b.pressedColor);
    input.InjectMove(out.x, out.y);
    env.Frames(1);
    input.InjectUp(out.x, out.y);
    env.Frames(1);
    EXPECT_FALSE(b.isPressed());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(img.tint(), b.normalColor);
    b.SetInteractable(false);
    // The tint is read after a frame has passed, as with the pressed colour above.
    env.Frames(1);
    EXPECT_EQ(img.tint(), b.disabledColor);
    // A disabled button refuses a press from code as well and reports it.
    EXPECT_FALSE(b.Press());
    b.SetInteractable(true);
    // A quick tap inside a single frame still clicks.
    input.InjectDown(in.x, in.y);
    // Both events wait for the same frame, so they must be handled in order and neither may be
    // lost.
    input.InjectUp(in.x, in.y);
    env.Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, SliderFollowsThePointerAndClampsAndRounds) {
    RectTransform& area = Make("slider", {0, 0}, {800, 60});
    Slider& s = area.gameObject().AddComponent<Slider>();
    area.gameObject().AddComponent<Image>();
    RectTransform& fill = Make("fill", {0, 0}, {0, 0}, &area.transform());
    // The image on the bar gives the pointer something to hit; the fill is kept out of raycasts so
    // it does not cover it.
    fill.gameObject().AddComponent<Image>().raycastTarget = false;
    s.fillRect = &fill;
    std::vector<float> seen;
    s.onValueChanged.Add([&](float v) { seen.push_back(v); });
    // 75% along the 800-unit bar: 300 units right of centre.
    Tap(Screen({200, 0}));
    // The bar runs from -400 to 400, so the tap at 200 gives 600 / 800 = 0.75. The fill is then
    // 600 units wide, 300 pixels at scale 0.5.
    EXPECT_NEAR(s.value(), 0.75f, 1e-4f);
    EXPECT_NEAR(fill.anchorMax.x, 0.75f, 1e-4f);
    EXPECT_NEAR(fill.screenRect().width, 300.f, 0.01f);
    // One tap, one change notice.
    ASSERT_EQ(seen.size(), 1u);

    s.minValue = 0;
    s.maxValue = 10;
    s.wholeNumbers = true;
    Drag(Screen({-300, 0}), Screen({1000, 0}), 4);  // past the right end
    EXPECT_EQ(s.value(), 10.f);
    s.SetValue(3.4f);
    EXPECT_EQ(s.value(), 3.f);
    s.interactable = false;
    Tap(Screen({0, 0}));
    // The tap at the centre would have given 5, so an unchanged 3 shows that it was ignored.
    EXPECT_EQ(s.value(), 3.f);
}
