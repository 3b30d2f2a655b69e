#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/draw/DrawTestEnv.h"
#include "game/flow/EnvironmentController.h"
#include "game/flow/EnvironmentView.h"
#include "game/ui/EnvironmentIcons.h"
#include "game/ui/ModelIcons.h"
#include "game/ui/UIController.h"
#include "game/ui/UIMenu.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTestEnv.h"
#include "platform/ui/Image.h"

namespace {
// Share of a picture's pixels that are drawn (alpha over one half).
double Drawn(const Sprite& s) {
    const std::vector<std::uint8_t>& px = s.texture->rgba;
    std::size_t opaque = 0;
    for (std::size_t i = 3; i < px.size(); i += 4) opaque += px[i] > 128;
    return static_cast<double>(opaque) / static_cast<double>(px.size() / 4);
}
std::uint8_t AlphaAt(const Sprite& s, int x, int y) {
    return s.texture->rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(s.texture->width) + static_cast<std::size_t>(x)) * 4 + 3];
}
}  // namespace

// Every deploy button shows a picture of its unit from the model (a figure
// on a clear background), drawn once for the whole run: the next scene
// reuses the same pictures.
TEST(ModelIcons, DeployButtonsShowPicturesOfTheirUnitsDrawnOnceForTheRun) {
    REQUIRE_GL();
    DrawTestEnv env({}, SharedTestWindow());
    std::vector<SpritePtr> first;
    for (const Ref<DeployButtonView>& b : env.deploy().deployButtons) {
        ASSERT_TRUE(b && b->image);
        const SpritePtr icon = b->image->sprite;
        ASSERT_TRUE(icon && icon->texture) << b->unitDisplayName;
        EXPECT_EQ(icon->name, "unit:" + std::to_string(b->index + 1));
        const double share = Drawn(*icon);
        EXPECT_GT(share, 0.03) << b->unitDisplayName << " shows a figure";
        EXPECT_LT(share, 0.7) << b->unitDisplayName << " stands on a clear background";
        first.push_back(icon);
    }
    ASSERT_EQ(first.size(), 14u);
    env.Reload();
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(env.deploy().deployButtons[i]->image->sprite, first[i]) << "drawn again after a reload";
}


// The menu's badges show pictures of the environments drawn from their
// models (round, to sit in the badge), and drawing them leaves the scene's
// own environment in charge: its light lights the field, its surface and
// profile stay with the controller, and nothing of the pictures stays behind.
TEST(ModelIcons, MenuShowsPicturesOfTheEnvironmentsAndLeavesTheFieldAlone) {
    REQUIRE_GL();
    DrawTestEnv env({}, SharedTestWindow());
    EnvironmentController& ec = *env.registry().environmentController();
    ASSERT_EQ(ec.TotalEnvironmentCount(), 4);
    ModelIcons* icons = ModelIcons::Instance();
    ASSERT_NE(icons, nullptr);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const SpritePtr p = icons->Find(EnvironmentIcons::Key(i));
        ASSERT_TRUE(p && p->texture);
        const int w = p->texture->width, h = p->texture->height;
        EXPECT_EQ(AlphaAt(*p, 0, 0), 0) << "round";
        EXPECT_EQ(AlphaAt(*p, w / 2, h / 2), 255);
        EXPECT_GT(Drawn(*p), 0.7);
    }
    UIMenu& menu = *env.registry().uiController()->menuUI;
    const int e = EnvironmentController::GetCurrentEnvironmentIndex();
    EXPECT_EQ(menu.currentEnvIcon->sprite, icons->Find(EnvironmentIcons::Key(e)));
    EXPECT_EQ(menu.nextEnvIcon->sprite, icons->Find(EnvironmentIcons::Key((e + 1) % 4)));

    ASSERT_TRUE(ec.m_currentEnvironment);
    const Light* light = env.systems.render->activeLight();
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(light->transform().IsChildOf(ec.m_currentEnvironment->transform()));
    EXPECT_EQ(ec.navMeshSurface, ec.m_currentEnvironment->navMeshSurface);
    env.Frames(1);
    EXPECT_EQ(env.engine.scene().FindObjectsOfType<EnvironmentView>(true).size(), 1u);
}
