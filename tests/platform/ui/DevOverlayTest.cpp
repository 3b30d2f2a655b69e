/*
 * Registers value rows and actions with the developer overlay and reads them back as data, so no
 * window is needed. Rows are text callbacks, actions are run by label, and both are removed by the
 * id their add call returned; the F1 key goes through injected input and whole frames.
 */
#include "UITestEnv.h"
#include "platform/ui/DevOverlay.h"

TEST_F(UITest, DevOverlayRowsToggleAndStayOffHeadless) {
    DevOverlay& dev = env.engine.AddSystem(std::make_unique<DevOverlay>());
    int coins = 100;
    const auto id = dev.AddRow("coins", [&] { return std::to_string(coins); });
    dev.AddRow("phase", [] { return std::string("menu"); });
    coins = 250;
    auto rows = dev.Snapshot();
    ASSERT_EQ(rows.size(), 2u);
    // 250 rather than 100 shows that the callback runs when the snapshot is taken, not when the
    // row is added.
    EXPECT_EQ(rows[0], (std::pair<std::string, std::string>{"coins", "250"}));
    dev.RemoveRow(id);
    EXPECT_EQ(dev.Snapshot().size(), 1u);

    EXPECT_FALSE(dev.visible());
    input.InjectKey(KeyCode::F1, true);
    env.Frames(1);
    EXPECT_TRUE(dev.visible());
    input.InjectKey(KeyCode::F1, false);
    // Neither the key release nor later frames may flip the overlay back; a press toggles it once.
    env.Frames(3);
    EXPECT_TRUE(dev.visible());
    // Without a GL window nothing attaches and nothing is drawn.
    EXPECT_FALSE(dev.attached());
    EXPECT_EQ(dev.framesDrawn(), 0);
    EXPECT_GT(dev.averageFrameMs(), 0.f);
}

TEST_F(UITest, DevOverlayActionsRunByLabelAndAreNoRows) {
    DevOverlay& dev = env.engine.AddSystem(std::make_unique<DevOverlay>());
    int runs = 0;
    dev.AddRow("phase", [] { return std::string("menu"); });
    const auto id = dev.AddAction("Give 1000 coins", [&] { ++runs; });
    EXPECT_EQ(dev.Snapshot().size(), 1u) << "an action is no value row";
    EXPECT_TRUE(dev.RunAction("Give 1000 coins"));
    // A value row's label is no action, so the call reports false and runs nothing.
    EXPECT_FALSE(dev.RunAction("phase"));
    EXPECT_EQ(runs, 1);
    dev.RemoveRow(id);
    EXPECT_FALSE(dev.RunAction("Give 1000 coins"));
}
