/*
 * Plays the battle camera through the game's own screens: load to the menu, tap Play, add a unit,
 * tap Go, step frames, then read the poses back from the rig. The rig is reached through the
 * static controller registry, so a test must load its environment before it touches the camera.
 * Follow and stick movement advance with the frames, so the expected poses depend on how many were
 * stepped. The angle clamp is checked as a plain function, without a scene.
 */
#include <cmath>

#include "../ui/ScreensTestEnv.h"
#include "game/camera/CameraController.h"
#include "game/camera/VirtualJoystick.h"
#include "game/combat/BattleController.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"

namespace {
Cam::CameraController& Rig() { return *Controller::self()->cameraController(); }
// Maps a full-circle angle to a signed one, so a pitch read as 340 becomes -20 and tilts on either
// side of 0 stay comparable.
float Pitch(const Transform& t) {
    float x = t.eulerAngles().x;
    return x > 180.f ? x - 360.f : x;
}
// Into the battle with one unit of the player's at `at`.
void ToBattle(ScreensTestEnv& env, Vector3 at) {
    env.LoadToMenu();
    env.Tap("Play");
    env.AddPlayerUnit(at);
    env.Frames(2);
    env.Tap("Go");
}
}  // namespace

TEST(BattleCamera, TiltsPerPhaseAndTakesTheBattlePoseAtGo) {
    ScreensTestEnv env;
    env.LoadToMenu();
    Transform& pivot = Rig().mainCamParent->transform();
    EXPECT_NEAR(Pitch(pivot), 25.f, 0.01f);
    env.Tap("Play");
    // Long enough for the tilt to settle; a check made sooner could catch it between 25 and 45
    // degrees.
    env.Seconds(2.1f);
    EXPECT_NEAR(Pitch(pivot), 45.f, 0.05f);
    env.AddPlayerUnit({0.f, 0.f, -20.f});
    env.Frames(2);
    env.Tap("Go");
    env.Seconds(3.1f);
    EXPECT_NEAR(Pitch(pivot), 34.f, 0.05f);
    Camera& cam = *Rig().mainCamera;
    EXPECT_NEAR(cam.fieldOfView, 60.f, 0.01f);
    const Vector3 p = cam.transform().localPosition();
    EXPECT_NEAR(p.y, 1.7f, 1e-3f);
    EXPECT_NEAR(p.z, -32.3f, 1e-3f);
}

// 2.5 % of the gap per frame, whatever the frame time: half the gap after 28 frames.
TEST(BattleCamera, FollowsTheRearOfTheArmyByAFixedShareOfTheGapPerFrame) {
    ScreensTestEnv env;
    ToBattle(env, {4.f, 0.f, -30.f});
    Transform& pivot = Rig().mainCamParent->transform();
    Rig().isToFollow = false;
    pivot.SetPosition({2.f, 3.f, 10.f});
    Rig().isToFollow = true;
    env.Frames(28);
    const Vector3 p = pivot.position();
    // With k = 0.492 the pivot should be near z = -10.3, x = 0.98 and y = 1.48, from starting gaps
    // of 40, 2 and 3.
    const float k = std::pow(1.f - 0.025f, 28.f);  // 0.4920
    EXPECT_NEAR(p.z, -30.f + 40.f * k, 1e-3f);
    EXPECT_NEAR(p.x, 2.f * k, 1e-4f) << "x drifts to 0, not to the unit";
    EXPECT_NEAR(p.y, 3.f * k, 1e-4f);
    EXPECT_NEAR((p.z + 30.f) / 40.f, 0.5f, 0.01f);

    // No living unit: toward z = 100, stopped at 50.
    env.players().selfPlayers.front()->isDead = true;
    // The gap to z = 100 starts near 110 and is down to 50 after some 32 frames, so 400 leave
    // ample time to reach the stop.
    env.Frames(400);
    EXPECT_NEAR(pivot.position().z, 50.f, 1e-3f);
    BattleController::OnBattleOver.Raise();
    const Vector3 frozen = pivot.position();
    env.Frames(10);
    EXPECT_EQ(pivot.position(), frozen) << "the camera stops at battle over";
}

TEST(BattleCamera, SpectatorToggleTwiceReturnsToTheMainCamera) {
    ScreensTestEnv env;
    ToBattle(env, {0.f, 0.f, -20.f});
    int toSpectator = 0, toMain = 0;
    // Subscribed after the battle has begun, so only the two taps below can add to the counts.
    EventSubscription a(Cam::CameraController::OnSpectatorCameraActive, [&] { ++toSpectator; });
    EventSubscription b(Cam::CameraController::OnMainCameraActive, [&] { ++toMain; });
    env.Seconds(0.5f);
    ASSERT_TRUE(env.Tap("Spectator"));
    EXPECT_TRUE(Rig().IsSpectatorCameraActive());
    EXPECT_EQ(Rig().GetActiveCamera(), Rig().spectatorCamera.get());
    EXPECT_TRUE(env.Active("MoveStick"));
    EXPECT_FALSE(env.Active("Spectator"));
    ASSERT_TRUE(env.Tap("SpectatorBack"));
    EXPECT_FALSE(Rig().IsSpectatorCameraActive());
    EXPECT_EQ(Rig().GetActiveCamera(), Rig().mainCamera.get());
    EXPECT_TRUE(env.Active("Spectator"));
    EXPECT_FALSE(env.Active("SpectatorSection"));
    EXPECT_EQ(toSpectator, 1);
    EXPECT_EQ(toMain, 1);
}

TEST(BattleCamera, SticksClampToLengthOneAndThePivotStaysInItsBounds) {
    ScreensTestEnv env;
    ToBattle(env, {0.f, 0.f, -20.f});
    env.Seconds(0.5f);
    env.Tap("Spectator");
    VirtualJoystick& move = *Rig().cameraMoverJs;
    VirtualJoystick& turn = *Rig().cameraRotatorJs;
    // A finger far outside the stick: direction of length 1.
    const UIRect r = move.bgImg->rectTransform()->screenRect();
    move.isDragging = true;
    // Five widths from the centre is ten times the half-width, so without the clamp the direction
    // would be 10 long.
    move.DragTo(r.center() + Vector2(r.width * 5.f, 0.f));
    EXPECT_NEAR(glm::length(move.InputDirection), 1.f, 1e-4f);
    EXPECT_NEAR(move.InputDirection.x, 1.f, 1e-4f);
    // A tenth of the size over half the size gives 0.2 on each axis. That is inside the circle, so
    // no clamping applies; the screen's vertical axis lands in z.
    move.DragTo(r.center() + Vector2(r.width * 0.1f, r.height * 0.1f));
    EXPECT_NEAR(move.InputDirection.x, 0.2f, 1e-3f);
    EXPECT_NEAR(move.InputDirection.z, 0.2f, 1e-3f);

    // Held far to one side for long: the pivot stops at the bounds, at height 0.
    move.distance = 50.f;
    move.InputDirection = {1.f, 0.f, 1.f};
    turn.isDragging = true;
    turn.distance = 50.f;
    turn.InputDirection = {0.f, 0.f, 1.f};  // pitch up as far as it goes
    // No finger really holds the sticks, so both drag flags are set again after each frame to keep
    // the input going for the full 5 s.
    for (int i = 0; i < 300; ++i) {
        env.Frames(1);
        move.isDragging = turn.isDragging = true;
    }
    const Vector3 p = Rig().spectatorCamParent->transform().position();
    EXPECT_LE(std::fabs(p.x), 30.f + 1e-3f);
    EXPECT_LE(std::fabs(p.z), 70.f + 1e-3f);
    // Compared exactly, because stick movement must leave the height alone and not merely keep it
    // close to 0.
    EXPECT_EQ(p.y, 0.f);
    EXPECT_NEAR(Pitch(Rig().spectatorCamParent->transform()), 10.f, 0.05f);
    move.Release();
    EXPECT_EQ(move.InputDirection, Vector3(0.f));
    EXPECT_FALSE(move.isDragging);
}

// Inputs are first brought onto one turn: 725 becomes 5 and -20 becomes 340. The split at 150 is
// not the middle of the excluded arc, which is 170, so 160 goes to 330 although 10 is nearer.
TEST(BattleCamera, ClampAngleOnTheCircle) {
    struct Case {
        float in, out;
    };
    // With the bounds -30 and 10: [0, 10) and (330, 360) stay; (10, 150) -> 10; [150, 330] -> 330.
    for (const Case& c : {Case{5.f, 5.f}, Case{-20.f, 340.f}, Case{340.f, 340.f}, Case{45.f, 10.f}, Case{149.f, 10.f},
                          Case{150.f, 330.f}, Case{200.f, 330.f}, Case{330.f, 330.f}, Case{725.f, 5.f}})
        EXPECT_NEAR(Cam::CameraController::ClampAngle(c.in, -30.f, 10.f), c.out, 1e-3f) << c.in;
}
