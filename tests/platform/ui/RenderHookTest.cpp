#include "UITestEnv.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Text.h"

// The UI drawing through the renderer (its null form: no GL needed).
TEST(UIRenderHook, UiFollowsTheRendererSizeAndUsesItsTextures) {
    CoreTestEnv env;
    RenderSystem& rs = env.engine.AddSystem(std::make_unique<RenderSystem>(540, 960));
    UISystem& ui = env.engine.AddSystem(std::make_unique<UISystem>(UISystem::OutputTo(rs)));
    GameObject& go = env.scene().CreateGameObject("Canvas");
    Canvas& canvas = go.AddComponent<Canvas>();
    Text& label = RectTransform::Create(env.scene(), "label", &go.transform()).gameObject().AddComponent<Text>();
    label.text = "Level 1";
    env.Frames(1);
    EXPECT_FALSE(ui.drawList().commands.empty());
    EXPECT_NE(ui.drawList().commands.back().texture, 0u);  // the atlas, from the renderer's store

    rs.SetScreenSize(1080, 1920);
    env.Frames(1);
    EXPECT_EQ(ui.screenWidth(), 1080);
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 1.f);
}
