/*
 * Follows the graphics setting from its stored value or start option, through the manager's static
 * state, to the look held by the render system and the label on the settings button. Stored values
 * and the start option must be in place before LoadToMenu, because the setting is read at start.
 * Each environment has its own store, so a restart is imitated by copying the value into a new
 * one.
 */
#include <gtest/gtest.h>

#include "SessionTestEnv.h"
#include "game/services/GraphicsManager.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Text.h"

namespace {
// The session with a (null) render system, so the look given to it can be read.
struct GraphicsEnv : SessionEnv {
    GraphicsEnv() { render = &engine.AddSystem(std::make_unique<RenderSystem>(540, 960)); }
    // startLow is static and would turn later tests low.
    ~GraphicsEnv() { GraphicsManager::startLow = false; }
    // rim, shadow map size and details must all match one preset; a mix records a failure. After
    // that rim alone decides, being off in the low look.
    bool LowLook() const {
        const RenderSystem::Look& l = render->look();
        const RenderSystem::Look low = RenderSystem::Look::Low(), high = RenderSystem::Look::High();
        EXPECT_TRUE((l.rim == low.rim && l.shadowMapSize == low.shadowMapSize && l.details == low.details) ||
                    (l.rim == high.rim && l.shadowMapSize == high.shadowMapSize && l.details == high.details))
            << "neither setting";
        return !l.rim;
    }
    // Gives an empty string when the button or its text is missing, so the comparison fails
    // without a null access.
    std::string Label() {
        GameObject* go = Find("GraphicsToggle");
        Text* t = go ? go->GetComponentInChildren<Text>(true) : nullptr;
        return t ? t->text : "";
    }
    RenderSystem* render = nullptr;
};
}  // namespace

// Read at start (the store, or the command line for one run), applied to the
// render system, and switched and stored by the settings screen's button.
TEST(GraphicsSetting, ReadAtStartAppliedAndKeptAcrossRuns) {
    struct Case {
        int stored;  // -1: absent
        bool startLow;
        bool low;
    };
    // Only a stored 1 means low; an unknown value such as 7 falls back to full. The start option
    // gives low with nothing stored.
    for (const Case c : {Case{-1, false, false}, Case{0, false, false}, Case{1, false, true}, Case{-1, true, true},
                         Case{7, false, false}}) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << (c.startLow ? " --low-graphics" : ""));
        GraphicsEnv env;
        if (c.stored >= 0) env.store.SetInt(GraphicsManager::KEY_GRAPHICS, c.stored);
        GraphicsManager::startLow = c.startLow;
        env.LoadToMenu();
        EXPECT_EQ(GraphicsManager::isLow, c.low);
        EXPECT_EQ(env.LowLook(), c.low);
        // The command line's choice is not stored.
        EXPECT_EQ(env.store.GetInt(GraphicsManager::KEY_GRAPHICS, -1), c.stored);
    }
    // Outlives the first environment, whose own store goes with it.
    PersistentStore kept;
    {
        GraphicsEnv env;
        env.LoadToMenu();
        env.Tap("Settings");
        env.Seconds(1.f);
        EXPECT_EQ(env.Label(), "Graphics: Full");
        int raised = 0;
        // Low adds 1 and full adds 100, so a total of 1 means exactly one event, carrying low; two
        // would give 2, and a full one 100.
        EventSubscription sub(GraphicsManager::OnGraphicsToggled, [&](bool low) { raised += low ? 1 : 100; });
        ASSERT_TRUE(env.Tap("GraphicsToggle"));
        EXPECT_EQ(raised, 1);
        EXPECT_TRUE(env.LowLook());
        EXPECT_EQ(env.Label(), "Graphics: Low");
        EXPECT_EQ(env.store.GetInt(GraphicsManager::KEY_GRAPHICS), GraphicsManager::GRAPHICS_LOW_STATE);
        kept.SetInt(GraphicsManager::KEY_GRAPHICS, env.store.GetInt(GraphicsManager::KEY_GRAPHICS));
    }
    GraphicsEnv next;
    next.store.SetInt(GraphicsManager::KEY_GRAPHICS, kept.GetInt(GraphicsManager::KEY_GRAPHICS));
    next.LoadToMenu();
    EXPECT_TRUE(next.LowLook()) << "still low after a restart";
    next.Tap("Settings");
    next.Seconds(1.f);
    EXPECT_EQ(next.Label(), "Graphics: Low");
    next.Tap("GraphicsToggle");
    EXPECT_FALSE(next.LowLook());
    EXPECT_EQ(next.store.GetInt(GraphicsManager::KEY_GRAPHICS), GraphicsManager::GRAPHICS_FULL_STATE);
}
