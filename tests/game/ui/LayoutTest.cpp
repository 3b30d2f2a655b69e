// Every screen at the phone sizes that matter: each tappable button inside
// the screen and clear of the notch and gesture bar, no two buttons on top
// of each other, the topmost thing under each button's centre is the button,
// and every text fits its box.
#include <string>
#include <vector>

#include "ScreensTestEnv.h"
#include "game/combat/BattleController.h"
#include "game/ui/PopUp.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
struct Size {
    int w, h;
};
// The first two sizes share the 9:16 shape and differ only in pixel count, while the third is
// taller at 9:19.5, so both scaling and stretching are exercised.
constexpr Size kSizes[] = {{540, 960}, {1080, 1920}, {1080, 2340}};

struct Shown {
    GameObject* object;
    UIRect rect;  // on the screen, clipped by any scroll view
};

// What a player sees: active, not faded out, not scrolled out of view.
struct Collector : UISystem::Visitor {
    std::vector<Shown> buttons;
    std::vector<std::pair<Text*, UIRect>> texts;
    // Drops nodes under 5% alpha and nodes left less than a pixel wide or high after clipping. A
    // disabled button or an empty text is not collected either, so the layout rules judge only
    // what can be used or read.
    void Visit(GameObject& o, const UISystem::NodeState& s) override {
        if (s.alpha < 0.05f) return;
        UIRect r = s.place.ToScreen(s.place.local);
        if (s.clipped) r = UIRect::Intersect(r, s.clip);
        if (r.width < 1.f || r.height < 1.f) return;
        if (Button* b = o.GetComponent<Button>(); b && b->enabled() && s.interactable) buttons.push_back({&o, r});
        if (Text* t = o.GetComponent<Text>(); t && t->enabled() && !t->text.empty()) texts.emplace_back(t, r);
    }
};

// The raycast may return a label or an icon inside the button, so this climbs from the hit towards
// the root until it meets the button. A null hit gives false.
bool IsUnder(const GameObject* hit, const GameObject& button) {
    for (const Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &button) return true;
    return false;
}

// The layout rules, each failure naming the screen, the size and the element.
void ExpectGoodLayout(ScreensTestEnv& env, const std::string& screen) {
    env.ui->Rebuild();
    Collector c;
    env.ui->Walk(c, true);
    const float w = static_cast<float>(env.ui->screenWidth()), h = static_cast<float>(env.ui->screenHeight());
    const std::string where = screen + " at " + std::to_string(static_cast<int>(w)) + "x" + std::to_string(static_cast<int>(h));
    const UIRect screenRect{0.f, 0.f, w, h};
    // Points into c.buttons, which is filled before this loop and must not grow while these
    // pointers are in use.
    std::vector<const Shown*> reachable;
    for (const Shown& b : c.buttons) {
        const std::string n = where + ": " + b.object->name;
        const UIRect seen = UIRect::Intersect(b.rect, screenRect);
        // A button partly on the screen is still judged: one spanning x from -30 to 70 stays in
        // the loop and fails the left edge check.
        if (seen.width * seen.height < 1.f) continue;  // slid away or scrolled out, on purpose
        EXPECT_GE(b.rect.xMin(), -0.5f) << n;
        EXPECT_LE(b.rect.xMax(), w + 0.5f) << n;
        // Y grows upwards here, so the low limit guards the bottom edge and the high one the top.
        // At a height of 960 a button must lie between 24 and 916.8.
        EXPECT_GE(b.rect.yMin(), h * 0.025f) << n << " reaches into the gesture bar";
        EXPECT_LE(b.rect.yMax(), h * 0.955f) << n << " reaches under the notch";
        GameObject* top = env.ui->RaycastTop(b.rect.center());
        if (IsUnder(top, *b.object)) {
            reachable.push_back(&b);
            continue;
        }
        // Behind a popup's or a screen's full backdrop is fine; behind anything smaller is a fault.
        const RectTransform* cover = top ? top->GetComponent<RectTransform>() : nullptr;
        // With nothing hit the rect stays empty, so the check fails and the message names
        // "nothing" as the cover.
        const UIRect coverRect = cover ? cover->screenRect() : UIRect{};
        EXPECT_TRUE(coverRect.width >= w - 1.f && coverRect.height >= h - 1.f)
            << n << " is covered by " << (top ? top->name : std::string("nothing"));
    }
    // ASSERT leaves only this function, not the calling test. Without it an empty list would pass
    // the overlap loop unnoticed.
    ASSERT_FALSE(reachable.empty()) << where << ": no button a player can reach";
    // The pointers all lead into one vector, so comparing them with o < b visits each pair once
    // and never a button with itself.
    for (const Shown* b : reachable)
        for (const Shown* o : reachable)
            if (o < b) {
                const UIRect both = UIRect::Intersect(o->rect, b->rect);
                EXPECT_LT(both.width * both.height, 1.f) << where << ": " << b->object->name << " overlaps " << o->object->name;
            }
    for (const auto& [t, r] : c.texts) {
        const std::string n = where + ": text '" + t->text + "' (" + t->gameObject().name + ")";
        // Measured against the text's own box rather than the clipped rect r, so a line half
        // scrolled out of view is not reported as too long.
        EXPECT_TRUE(t->Layout(t->rectTransform()->size()).fits) << n << " does not fit its box";
        EXPECT_GE(r.xMin(), -0.5f) << n;
        EXPECT_LE(r.xMax(), w + 0.5f) << n;
    }
}

// The UI and the input each hold a screen size and must be given the same one, or taps and layout
// would disagree. The two frames let the change take effect before anything is measured.
void Resize(ScreensTestEnv& env, Size s) {
    env.ui->SetScreenSize(s.w, s.h);
    env.input->SetScreenSize(s.w, s.h);
    env.Frames(2);
}
}  // namespace

// Each size gets a fresh environment that walks through the screens in play order. Every step
// starts from the screen the one before left open, so steps can't be reordered freely.
TEST(Layout, EveryScreenFitsThePhoneSizes) {
    for (const Size s : kSizes) {
        ScreensTestEnv env(s.w, s.h);
        env.LoadToMenu();
        ExpectGoodLayout(env, "menu");
        ASSERT_TRUE(env.Tap("Settings"));
        env.Seconds(1.f);
        ExpectGoodLayout(env, "settings");
        env.Tap("SettingsClose");
        env.Seconds(1.f);

        ASSERT_TRUE(env.Tap("Play"));
        env.Seconds(2.5f);
        // Go can't be pressed with nothing drawn, so this unit stands in for a stroke.
        env.AddPlayerUnit({0.f, 0.f, -20.f});
        env.Frames(2);
        ExpectGoodLayout(env, "drawing");
        PopUp::Instance()->Open("Out of Ink!", "Add 3 more units by watching a video ad!", "Yes", "No", false,
                                nullptr, nullptr);
        env.Seconds(1.f);
        ExpectGoodLayout(env, "popup");
        PopUp::Instance()->Cancel();
        env.Seconds(1.f);

        ASSERT_TRUE(env.Tap("Go"));
        env.Seconds(3.f);
        ExpectGoodLayout(env, "battle");
        ASSERT_TRUE(env.Tap("Spectator"));
        env.Seconds(0.5f);
        ExpectGoodLayout(env, "spectator");
        ASSERT_TRUE(env.Tap("SpectatorBack"));

        env.players().opponentPlayerViews.clear();
        Controller::self()->battleController()->CheckBattleOver();
        // The result screen opens one second after the battle ends and Next appears three seconds
        // later, so 4.5 s lets the victory layout include Next.
        env.Seconds(4.5f);
        ExpectGoodLayout(env, "victory");
    }
}

TEST(Layout, DefeatFitsAndAWindowResizedAtAnyMomentKeepsEveryScreenInside) {
    ScreensTestEnv env(540, 960);
    env.LoadToMenu();
    // One environment goes through all three sizes, ending at the size it began with, so anything
    // left over from an earlier size would show.
    for (const Size s : {Size{1080, 2340}, Size{720, 1280}, Size{540, 960}}) {
        Resize(env, s);
        ExpectGoodLayout(env, "menu after a resize");
    }
    env.Tap("Play");
    env.Seconds(2.5f);
    env.AddPlayerUnit({0.f, 0.f, -20.f});
    env.Frames(2);
    Resize(env, {1080, 2340});
    ExpectGoodLayout(env, "drawing after a resize");
    env.Tap("Go");
    env.players().selfPlayers.clear();
    Controller::self()->battleController()->CheckBattleOver();
    // Just past the one-second wait for the result screen, so the resize lands while it is still
    // opening.
    env.Seconds(1.1f);
    Resize(env, {600, 960});  // a wider window, mid-animation
    env.Seconds(1.f);
    ExpectGoodLayout(env, "defeat after a resize");
}
