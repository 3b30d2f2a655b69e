/*
 * Feeds mouse, finger and key events into the input system and reads the result through the static
 * Input queries. Each test hands over its events first, then runs a frame, then checks: the down
 * and up flags hold for that frame only, while the held state lasts until a release. Positions
 * from SDL events become pixels of a 540 by 960 screen with the origin at the bottom left.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/CoreTestEnv.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"

namespace {
struct InputFixture : ::testing::Test {
    CoreTestEnv env;
    // The engine receives the system through a unique_ptr and this is only a reference to it; env
    // must stay declared first, as this initialiser uses it.
    InputSystem& input = env.engine.AddSystem(std::make_unique<InputSystem>(540, 960));
};

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so only the member that matches the type is filled.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
    }
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
}  // namespace

TEST_F(InputFixture, DownAndUpAreFlagsOfOneFrameAndHeldLastsBetween) {
    input.InjectDown(10, 20);
    env.Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    env.Frames(1);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    input.InjectMove(30, 20);
    env.Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 0));
    input.InjectUp(30, 25);
    env.Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // A lifted touch is still counted, with phase Ended, in the frame of its release and is gone
    // one frame later.
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    env.Frames(1);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputFixture, TapInsideOneFrameReportsBothInOrder) {
    input.InjectDown(5, 5);
    input.InjectUp(5, 5);
    env.Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // Both flags are set although the button is no longer held at the end of the frame;
    // frameEvents keeps the order of the two.
    EXPECT_FALSE(Input::GetMouseButton(0));
    ASSERT_EQ(Input::frameEvents().size(), 2u);
    EXPECT_EQ(Input::frameEvents()[0].kind, Input::EventKind::Down);
    EXPECT_EQ(Input::frameEvents()[1].kind, Input::EventKind::Up);
}

TEST_F(InputFixture, SdlMouseIsFlippedToBottomLeftAndTouchMiceAreIgnored) {
    SDL_Event down = Mouse(SDL_MOUSEBUTTONDOWN, 100, 900);
    input.HandleSdlEvent(&down);
    env.Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // y is measured from the bottom: 960 - 900 = 60.
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 60, 0));

    SDL_Event synthetic = Mouse(SDL_MOUSEBUTTONUP, 0, 0, SDL_TOUCH_MOUSEID);
    input.HandleSdlEvent(&synthetic);
    env.Frames(1);
    EXPECT_TRUE(Input::GetMouseButton(0));  // the synthesised release did not count
}

TEST_F(InputFixture, OnlyTheFirstFingerCounts) {
    SDL_Event a = Finger(SDL_FINGERDOWN, 1, 0.5f, 0.25f);
    SDL_Event b = Finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f);
    SDL_Event bMove = Finger(SDL_FINGERMOTION, 2, 0.9f, 0.9f);
    SDL_Event bUp = Finger(SDL_FINGERUP, 2, 0.9f, 0.9f);
    for (auto* e : {&a, &b, &bMove, &bUp}) input.HandleSdlEvent(e);
    env.Frames(1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    // Finger coordinates are fractions of the screen: 0.5 * 540 = 270 and (1 - 0.25) * 960 = 720.
    // Following finger 2 to 0.9 would have given x = 486.
    EXPECT_EQ(Input::mousePosition(), Vector3(270, 720, 0));
    SDL_Event aUp = Finger(SDL_FINGERUP, 1, 0.5f, 0.5f);
    input.HandleSdlEvent(&aUp);
    env.Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(270, 480, 0));
}

TEST_F(InputFixture, KeyDownOnceWhileHeld) {
    input.InjectKey(KeyCode::F1, true);
    input.InjectKey(KeyCode::F1, true);  // auto-repeat
    env.Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F1));
    // A repeat in a later frame must not raise the down flag again while the key is held.
    input.InjectKey(KeyCode::F1, true);
    env.Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::F1));
    EXPECT_TRUE(Input::GetKey(KeyCode::F1));
}
