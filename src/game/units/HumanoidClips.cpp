/*
 * Builds the animation clips of humanoid units in code, from tables of bone angles and times.
 * Small Make functions each fill one clip, MakeAttack holds one clip per attack kind, and
 * FirstPoseOf derives a still ready pose from an attack's first keys. The public methods build a
 * clip on first request and return the same shared object afterwards, so callers get them as
 * const. Attack clips also carry named events, whose times are tuned to the keys around them;
 * change the two together.
 */
#include "game/units/HumanoidClips.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace {
using Keys = std::initializer_list<std::pair<float, Vector3>>;
using Clip = std::shared_ptr<AnimationClip>;

// Rotation keys of one bone, in Euler degrees. At rest limbs hang along -Y:
// a negative X rotation swings a limb forward, a positive Z rotation swings it
// toward +X (the body's right); for the spine a positive X leans forward.
void R(AnimationClip& c, const char* bone, Keys keys) {
    // Keys are added in the order listed, and the lists in this code run forward in time. Keep new
    // ones that way.
    for (auto& [t, e] : keys) c.Rotate(bone, t, e);
}
void P(AnimationClip& c, const char* bone, Keys keys) {
    // These values are added to the bone's rest position, so {0, 0, 0} means "at rest" and not the
    // parent's origin.
    for (auto& [t, v] : keys) c.Offset(bone, t, v);
}

// A slow two-second breath. Left and right differ in the sign of Z, which spreads each arm and leg
// away from the body.
Clip MakeIdle() {
    auto c = std::make_shared<AnimationClip>("Idle", 2.f, true);
    R(*c, "Spine", {{0.f, {1, 0, 0}}, {1.f, {3, 0, 0}}, {2.f, {1, 0, 0}}});
    R(*c, "Head", {{0.f, {0, 0, 0}}, {1.f, {-2, 3, 0}}, {2.f, {0, 0, 0}}});
    R(*c, "LeftUpperArm", {{0.f, {2, 0, -5}}, {1.f, {0, 0, -7}}, {2.f, {2, 0, -5}}});
    R(*c, "RightUpperArm", {{0.f, {2, 0, 5}}, {1.f, {0, 0, 7}}, {2.f, {2, 0, 5}}});
    // A single key holds its pose for the whole clip. The forearms stay bent by 10 degrees this
    // way.
    R(*c, "LeftLowerArm", {{0.f, {-10, 0, 0}}});
    R(*c, "RightLowerArm", {{0.f, {-10, 0, 0}}});
    R(*c, "LeftUpperLeg", {{0.f, {0, 0, -2}}});
    R(*c, "RightUpperLeg", {{0.f, {0, 0, 2}}});
    R(*c, "LeftLowerLeg", {{0.f, {2, 0, 0}}});
    R(*c, "RightLowerLeg", {{0.f, {2, 0, 0}}});
    // The hips sink by just 0.01 at the middle of the breath, when the spine leans furthest.
    P(*c, "Hips", {{0.f, {0, 0, 0}}, {1.f, {0, -0.01f, 0}}, {2.f, {0, 0, 0}}});
    return c;
}

// Gait cycle: the left foot strikes at 0, the right at half the cycle.
Clip MakeGait(const char* name, float len, float thigh, float knee, float arm, float elbow, float lean, float bob) {
    auto c = std::make_shared<AnimationClip>(name, len, true);
    // Half, quarter and full cycle. For a one-second walk these are 0.5, 0.25 and 1; for the
    // 0.6-second run 0.3, 0.15 and 0.6.
    const float h = len * 0.5f, q = len * 0.25f, e = len;
    // The thigh swings further forward than back: with thigh 25 it goes from -25 at the strike to
    // 20 half a cycle later. The right leg has the same keys shifted by half a cycle.
    R(*c, "LeftUpperLeg", {{0.f, {-thigh, 0, 0}}, {h, {thigh * 0.8f, 0, 0}}, {e, {-thigh, 0, 0}}});
    R(*c, "RightUpperLeg", {{0.f, {thigh * 0.8f, 0, 0}}, {h, {-thigh, 0, 0}}, {e, {thigh * 0.8f, 0, 0}}});
    // The knee bends most while its leg swings forward: the left at 0.7 of the cycle, the right at
    // 0.2, which is the same moment half a cycle apart.
    R(*c, "LeftLowerLeg", {{0.f, {5, 0, 0}}, {h, {10, 0, 0}}, {len * 0.7f, {knee, 0, 0}}, {e, {5, 0, 0}}});
    R(*c, "RightLowerLeg", {{0.f, {10, 0, 0}}, {len * 0.2f, {knee, 0, 0}}, {h, {5, 0, 0}}, {e, {10, 0, 0}}});
    // The toes point up by 10 degrees when the foot strikes and down by 20 when it pushes off
    // behind.
    R(*c, "LeftFoot", {{0.f, {-10, 0, 0}}, {h, {20, 0, 0}}, {e, {-10, 0, 0}}});
    R(*c, "RightFoot", {{0.f, {20, 0, 0}}, {h, {-10, 0, 0}}, {e, {20, 0, 0}}});
    // Each arm swings against the leg on its own side: at 0 the left leg is forward and the left
    // arm back.
    R(*c, "LeftUpperArm", {{0.f, {arm * 0.8f, 0, -5}}, {h, {-arm, 0, -5}}, {e, {arm * 0.8f, 0, -5}}});
    R(*c, "RightUpperArm", {{0.f, {-arm, 0, 5}}, {h, {arm * 0.8f, 0, 5}}, {e, {-arm, 0, 5}}});
    // The elbow is fully bent while its arm is forward and half as much while it is back.
    R(*c, "LeftLowerArm", {{0.f, {-elbow * 0.5f, 0, 0}}, {h, {-elbow, 0, 0}}, {e, {-elbow * 0.5f, 0, 0}}});
    R(*c, "RightLowerArm", {{0.f, {-elbow, 0, 0}}, {h, {-elbow * 0.5f, 0, 0}}, {e, {-elbow, 0, 0}}});
    // Spine and hips turn in opposite directions, 4 degrees against 5, so the shoulders stay
    // nearly square to the walking direction.
    R(*c, "Spine", {{0.f, {lean, 4, 0}}, {h, {lean, -4, 0}}, {e, {lean, 4, 0}}});
    R(*c, "Hips", {{0.f, {0, -5, 0}}, {h, {0, 5, 0}}, {e, {0, -5, 0}}});
    // The hips are low at both foot strikes and rise by bob in between, so twice per cycle. In the
    // walk that is 0.03 at 0.25 and 0.75 seconds.
    P(*c, "Hips", {{0.f, {0, 0, 0}}, {q, {0, bob, 0}}, {h, {0, 0, 0}}, {h + q, {0, bob, 0}}, {e, {0, 0, 0}}});
    return c;
}

// Goes from standing to sprawling in half a second: the arms fly up past the head, and the legs
// bend by different amounts so the pose does not look mirrored.
Clip MakeFall() {
    auto c = std::make_shared<AnimationClip>("Fall", 0.5f, false);
    R(*c, "Spine", {{0.f, {0, 0, 0}}, {0.5f, {-25, 0, 0}}});
    R(*c, "Head", {{0.f, {0, 0, 0}}, {0.5f, {-15, 0, 0}}});
    R(*c, "LeftUpperArm", {{0.f, {0, 0, -5}}, {0.5f, {-140, 0, -40}}});
    R(*c, "RightUpperArm", {{0.f, {0, 0, 5}}, {0.5f, {-140, 0, 40}}});
    R(*c, "LeftLowerArm", {{0.f, {-10, 0, 0}}, {0.5f, {-30, 0, 0}}});
    R(*c, "RightLowerArm", {{0.f, {-10, 0, 0}}, {0.5f, {-30, 0, 0}}});
    R(*c, "LeftUpperLeg", {{0.f, {0, 0, 0}}, {0.5f, {-40, 0, -10}}});
    R(*c, "RightUpperLeg", {{0.f, {0, 0, 0}}, {0.5f, {-10, 0, 10}}});
    R(*c, "LeftLowerLeg", {{0.f, {0, 0, 0}}, {0.5f, {50, 0, 0}}});
    R(*c, "RightLowerLeg", {{0.f, {0, 0, 0}}, {0.5f, {20, 0, 0}}});
    return c;
}

// Rises from a crouch. The legs end on the angles the idle clip uses and the arms and spine within
// about two degrees of its first pose, so the change to idle shows no jump.
Clip MakeGetUp() {
    auto c = std::make_shared<AnimationClip>("GetUp", 1.2f, false);
    R(*c, "Spine", {{0.f, {45, 0, 0}}, {0.7f, {25, 0, 0}}, {1.2f, {2, 0, 0}}});
    R(*c, "Head", {{0.f, {-20, 0, 0}}, {1.2f, {0, 0, 0}}});
    R(*c, "LeftUpperLeg", {{0.f, {-100, 0, -5}}, {0.7f, {-60, 0, -3}}, {1.2f, {0, 0, -2}}});
    R(*c, "RightUpperLeg", {{0.f, {-100, 0, 5}}, {0.7f, {-60, 0, 3}}, {1.2f, {0, 0, 2}}});
    R(*c, "LeftLowerLeg", {{0.f, {125, 0, 0}}, {0.7f, {80, 0, 0}}, {1.2f, {2, 0, 0}}});
    R(*c, "RightLowerLeg", {{0.f, {125, 0, 0}}, {0.7f, {80, 0, 0}}, {1.2f, {2, 0, 0}}});
    R(*c, "LeftFoot", {{0.f, {-25, 0, 0}}, {1.2f, {0, 0, 0}}});
    R(*c, "RightFoot", {{0.f, {-25, 0, 0}}, {1.2f, {0, 0, 0}}});
    R(*c, "LeftUpperArm", {{0.f, {-40, 0, -10}}, {1.2f, {0, 0, -5}}});
    R(*c, "RightUpperArm", {{0.f, {-40, 0, 10}}, {1.2f, {0, 0, 5}}});
    // The hips start 0.5 lower and 0.1 further back to bring the folded legs to the ground. They
    // must return along with the leg keys, or the feet would sink or float.
    P(*c, "Hips", {{0.f, {0, -0.5f, -0.1f}}, {0.7f, {0, -0.25f, -0.05f}}, {1.2f, {0, 0, 0}}});
    return c;
}

Clip MakeDead() {
    // Buckles at the knees and slumps forward. It does not loop, and its last keys are the
    // collapsed pose.
    auto c = std::make_shared<AnimationClip>("Dead", 0.6f, false);
    R(*c, "Spine", {{0.f, {0, 0, 0}}, {0.6f, {35, 0, 5}}});
    R(*c, "Head", {{0.f, {0, 0, 0}}, {0.6f, {30, 0, 10}}});
    R(*c, "LeftUpperArm", {{0.f, {0, 0, -5}}, {0.6f, {10, 0, 0}}});
    R(*c, "RightUpperArm", {{0.f, {0, 0, 5}}, {0.6f, {10, 0, 0}}});
    R(*c, "LeftLowerArm", {{0.f, {0, 0, 0}}, {0.6f, {0, 0, 0}}});
    R(*c, "RightLowerArm", {{0.f, {0, 0, 0}}, {0.6f, {0, 0, 0}}});
    R(*c, "LeftUpperLeg", {{0.f, {0, 0, 0}}, {0.6f, {-70, 0, -5}}});
    R(*c, "RightUpperLeg", {{0.f, {0, 0, 0}}, {0.6f, {-60, 0, 5}}});
    R(*c, "LeftLowerLeg", {{0.f, {0, 0, 0}}, {0.6f, {110, 0, 0}}});
    R(*c, "RightLowerLeg", {{0.f, {0, 0, 0}}, {0.6f, {100, 0, 0}}});
    // The hips drop by 0.6 while the knees fold to 110 and 100 degrees, which brings the body down
    // with the legs under it.
    P(*c, "Hips", {{0.f, {0, 0, 0}}, {0.6f, {0, -0.6f, 0}}});
    return c;
}

Clip MakeRide() {
    auto c = std::make_shared<AnimationClip>("Ride", 0.5f, true);
    // The thighs reach 75 degrees forward and spread 25 to each side around the mount, with the
    // shins folded back down. Only spine and hips move, in a light bounce.
    R(*c, "LeftUpperLeg", {{0.f, {-75, 0, -25}}});
    R(*c, "RightUpperLeg", {{0.f, {-75, 0, 25}}});
    R(*c, "LeftLowerLeg", {{0.f, {80, 0, 0}}});
    R(*c, "RightLowerLeg", {{0.f, {80, 0, 0}}});
    R(*c, "Spine", {{0.f, {8, 0, 0}}, {0.25f, {12, 0, 0}}, {0.5f, {8, 0, 0}}});
    R(*c, "LeftUpperArm", {{0.f, {-30, 0, -10}}});
    R(*c, "RightUpperArm", {{0.f, {-30, 0, 10}}});
    R(*c, "LeftLowerArm", {{0.f, {-40, 0, 0}}});
    R(*c, "RightLowerArm", {{0.f, {-40, 0, 0}}});
    P(*c, "Hips", {{0.f, {0, 0, 0}}, {0.25f, {0, 0.04f, 0}}, {0.5f, {0, 0, 0}}});
    return c;
}

// Both arms are held high and pumped once per second, with a hop of 0.08 that peaks as the arms
// come closest to vertical.
Clip MakeVictory() {
    auto c = std::make_shared<AnimationClip>("Victory", 1.f, true);
    R(*c, "LeftUpperArm", {{0.f, {-160, 0, -20}}, {0.5f, {-175, 0, -10}}, {1.f, {-160, 0, -20}}});
    R(*c, "RightUpperArm", {{0.f, {-160, 0, 20}}, {0.5f, {-175, 0, 10}}, {1.f, {-160, 0, 20}}});
    R(*c, "LeftLowerArm", {{0.f, {-30, 0, 0}}, {0.5f, {-5, 0, 0}}, {1.f, {-30, 0, 0}}});
    R(*c, "RightLowerArm", {{0.f, {-30, 0, 0}}, {0.5f, {-5, 0, 0}}, {1.f, {-30, 0, 0}}});
    R(*c, "Head", {{0.f, {-10, 0, 0}}});
    P(*c, "Hips", {{0.f, {0, 0, 0}}, {0.5f, {0, 0.08f, 0}}, {1.f, {0, 0, 0}}});
    return c;
}

// Every track has one key, so this is a still pose. Hips, head and legs have no track in it at
// all.
Clip MakeLimp() {
    auto c = std::make_shared<AnimationClip>("Limp", 1.f, true);
    R(*c, "Spine", {{0.f, {0, 0, 0}}});
    R(*c, "LeftUpperArm", {{0.f, {0, 0, -4}}});
    R(*c, "RightUpperArm", {{0.f, {0, 0, 4}}});
    R(*c, "LeftLowerArm", {{0.f, {-5, 0, 0}}});
    R(*c, "RightLowerArm", {{0.f, {-5, 0, 0}}});
    return c;
}

// Attack clips. Each lists its keys from the ready pose back to the ready
// pose; the events mark the blow (start and end) and the weapon being ready.
Clip MakeAttack(HumanoidAttack a) {
    using A = HumanoidAttack;
    switch (a) {
        // No attack means no clip. Ready relies on this null to leave its own entry empty too.
        case A::None: return nullptr;
        case A::Club: {
            auto c = std::make_shared<AnimationClip>("ClubSwing", 0.9f, false);
            // The club is highest at 0.25 and has passed through the front by 0.6.
            R(*c, "RightUpperArm", {{0.f, {-50, 0, 15}}, {0.25f, {-165, 0, 10}}, {0.45f, {-40, 0, 5}}, {0.6f, {5, 0, 5}}, {0.9f, {-50, 0, 15}}});
            R(*c, "RightLowerArm", {{0.f, {-70, 0, 0}}, {0.25f, {-50, 0, 0}}, {0.45f, {-5, 0, 0}}, {0.6f, {-10, 0, 0}}, {0.9f, {-70, 0, 0}}});
            R(*c, "Spine", {{0.f, {0, 0, 0}}, {0.25f, {-8, -20, 0}}, {0.45f, {18, 12, 0}}, {0.6f, {14, 12, 0}}, {0.9f, {0, 0, 0}}});
            R(*c, "LeftUpperArm", {{0.f, {-15, 0, -15}}, {0.45f, {20, 0, -20}}, {0.9f, {-15, 0, -15}}});
            R(*c, "LeftLowerArm", {{0.f, {-40, 0, 0}}});
            // Hitting is switched on at 0.28, just after the top of the swing, and off at 0.6, so
            // the wind-up and the return do no harm.
            c->AddEvent(0.28f, "SetToHitting").AddEvent(0.6f, "SetToNotHitting").AddEvent(0.85f, "WeaponHoldingPos");
            return c;
        }
        case A::Axe: {
            auto c = std::make_shared<AnimationClip>("AxeSwing", 1.f, false);
            // Both arms share these keys, as two hands hold the axe. That works without mirroring
            // because Y and Z are zero throughout.
            Keys arms = {{0.f, {-60, 0, 0}}, {0.3f, {-170, 0, 0}}, {0.5f, {-50, 0, 0}}, {0.65f, {-10, 0, 0}}, {1.f, {-60, 0, 0}}};
            R(*c, "RightUpperArm", arms);
            R(*c, "LeftUpperArm", arms);
            R(*c, "RightLowerArm", {{0.f, {-50, 0, 0}}, {0.3f, {-60, 0, 0}}, {0.5f, {-10, 0, 0}}, {1.f, {-50, 0, 0}}});
            R(*c, "LeftLowerArm", {{0.f, {-50, 0, 0}}, {0.3f, {-60, 0, 0}}, {0.5f, {-10, 0, 0}}, {1.f, {-50, 0, 0}}});
            R(*c, "Spine", {{0.f, {0, 0, 0}}, {0.3f, {-15, 0, 0}}, {0.5f, {30, 0, 0}}, {0.65f, {25, 0, 0}}, {1.f, {0, 0, 0}}});
            // The hitting span from 0.33 to 0.65 covers the downswing from its top at 0.3 to the
            // lowest arm key at 0.65.
            c->AddEvent(0.33f, "SetToHitting").AddEvent(0.65f, "SetToNotHitting").AddEvent(0.92f, "WeaponHoldingPos");
            return c;
        }
        case A::Katana: {
            auto c = std::make_shared<AnimationClip>("KatanaSlash", 0.8f, false);
            // The arm swings across the body as it comes down: Z goes from 40 on the outside to
            // -20 on the inner side.
            R(*c, "RightUpperArm", {{0.f, {-70, -20, 20}}, {0.2f, {-150, 30, 40}}, {0.38f, {-60, -40, -10}}, {0.5f, {-30, -50, -20}}, {0.8f, {-70, -20, 20}}});
            R(*c, "RightLowerArm", {{0.f, {-60, 0, 0}}, {0.2f, {-80, 0, 0}}, {0.38f, {-10, 0, 0}}, {0.8f, {-60, 0, 0}}});
            R(*c, "LeftUpperArm", {{0.f, {-60, 20, -10}}, {0.2f, {-140, 10, -20}}, {0.38f, {-60, 30, 0}}, {0.8f, {-60, 20, -10}}});
            R(*c, "LeftLowerArm", {{0.f, {-60, 0, 0}}});
            // The shoulders turn with the cut, from 35 degrees one way at 0.2 to 35 the other way
            // at 0.5, the moment hitting is switched off.
            R(*c, "Spine", {{0.f, {0, 10, 0}}, {0.2f, {-5, 35, 0}}, {0.38f, {15, -30, 0}}, {0.5f, {12, -35, 0}}, {0.8f, {0, 10, 0}}});
            c->AddEvent(0.22f, "SetToHitting").AddEvent(0.5f, "SetToNotHitting").AddEvent(0.75f, "WeaponHoldingPos");
            return c;
        }
        case A::ShieldBash: {
            // The shield arm (left) is drawn back, then thrust straight out with the
            // shoulder turned and the body leaning into it; the hand turns so the
            // shield's face looks ahead along the thrust.
            auto c = std::make_shared<AnimationClip>("ShieldBash", 1.f, false);
            R(*c, "LeftUpperArm", {{0.f, {-10, 0, -10}}, {0.2f, {-30, 0, -35}}, {0.35f, {-88, 0, 5}}, {0.55f, {-85, 0, 5}}, {0.8f, {-30, 0, -10}}, {1.f, {-10, 0, -10}}});
            R(*c, "LeftLowerArm", {{0.f, {-30, 0, 0}}, {0.2f, {-100, 0, 0}}, {0.35f, {-5, 0, 0}}, {0.55f, {-5, 0, 0}}, {0.8f, {-40, 0, 0}}, {1.f, {-30, 0, 0}}});
            // The hand cancels the pitch of the arm: at 0.35 upper arm, forearm and hand add up to
            // -88 - 5 + 90 = -3 degrees, and at 0.55 to -2. Change the arm keys and these must
            // follow.
            R(*c, "LeftHand", {{0.f, {0, 0, 0}}, {0.2f, {40, 0, 0}}, {0.35f, {90, 0, 0}}, {0.55f, {88, 0, 0}}, {0.8f, {30, 0, 0}}, {1.f, {0, 0, 0}}});
            R(*c, "RightUpperArm", {{0.f, {-20, 0, 10}}, {0.35f, {20, 0, 15}}, {1.f, {-20, 0, 10}}});
            R(*c, "Spine", {{0.f, {0, 0, 0}}, {0.2f, {-5, -20, 0}}, {0.35f, {20, 25, 0}}, {0.55f, {18, 25, 0}}, {1.f, {0, 0, 0}}});
            // The order matters: the shield goes to the hand before hitting starts at 0.3 and
            // returns to its holder only after hitting ends at 0.6.
            c->AddEvent(0.05f, "SetShieldToHand").AddEvent(0.3f, "SetToHitting").AddEvent(0.6f, "SetToNotHitting");
            c->AddEvent(0.85f, "SetShieldToHolder").AddEvent(0.95f, "WeaponHoldingPos");
            return c;
        }
        case A::Fists: {
            auto c = std::make_shared<AnimationClip>("Punches", 0.7f, false);
            R(*c, "LeftUpperArm", {{0.f, {-50, 0, -10}}, {0.15f, {-90, 0, 5}}, {0.3f, {-50, 0, -10}}, {0.7f, {-50, 0, -10}}});
            // The left jab is fully out at 0.15 and the right one at 0.45. This track ends at 0.3,
            // so the left arm keeps its guard while the right one strikes.
            R(*c, "LeftLowerArm", {{0.f, {-100, 0, 0}}, {0.15f, {-5, 0, 0}}, {0.3f, {-100, 0, 0}}});
            R(*c, "RightUpperArm", {{0.f, {-50, 0, 10}}, {0.3f, {-50, 0, 10}}, {0.45f, {-90, 0, -5}}, {0.6f, {-50, 0, 10}}, {0.7f, {-50, 0, 10}}});
            R(*c, "RightLowerArm", {{0.f, {-100, 0, 0}}, {0.3f, {-100, 0, 0}}, {0.45f, {-5, 0, 0}}, {0.6f, {-100, 0, 0}}, {0.7f, {-100, 0, 0}}});
            R(*c, "Spine", {{0.f, {8, 0, 0}}, {0.15f, {12, -20, 0}}, {0.45f, {12, 20, 0}}, {0.7f, {8, 0, 0}}});
            // One hitting span, 0.12 to 0.5, covers both punches.
            c->AddEvent(0.12f, "SetToHitting").AddEvent(0.5f, "SetToNotHitting").AddEvent(0.65f, "WeaponHoldingPos");
            return c;
        }
        case A::Bow: {
            auto c = std::make_shared<AnimationClip>("BowShot", 1.6f, false);
            R(*c, "LeftUpperArm", {{0.f, {-60, 0, 0}}, {0.3f, {-90, 0, 0}}, {1.1f, {-90, 0, 0}}, {1.6f, {-60, 0, 0}}});
            R(*c, "LeftLowerArm", {{0.f, {-20, 0, 0}}, {0.3f, {0, 0, 0}}, {1.1f, {0, 0, 0}}, {1.6f, {-20, 0, 0}}});
            // The right hand is drawn back by 0.75, with the upper arm turned 100 degrees outward
            // and the elbow bent by 140, and opens again around the release.
            R(*c, "RightUpperArm", {{0.f, {-60, 0, 0}}, {0.3f, {-90, 0, 0}}, {0.75f, {-90, 100, 0}}, {0.85f, {-85, 110, 0}}, {1.3f, {-60, 0, 0}}, {1.6f, {-60, 0, 0}}});
            R(*c, "RightLowerArm", {{0.f, {-30, 0, 0}}, {0.3f, {0, 0, 0}}, {0.75f, {-140, 0, 0}}, {0.85f, {-100, 0, 0}}, {1.3f, {-30, 0, 0}}, {1.6f, {-30, 0, 0}}});
            // The body stands sideways to the target, turned by -70 degrees. The head turns 65
            // back, so the archer still looks within 5 degrees of straight ahead.
            R(*c, "Spine", {{0.f, {0, 0, 0}}, {0.3f, {0, -70, 0}}, {1.1f, {0, -70, 0}}, {1.6f, {0, 0, 0}}});
            R(*c, "Head", {{0.f, {0, 0, 0}}, {0.3f, {0, 65, 0}}, {1.1f, {0, 65, 0}}, {1.6f, {0, 0, 0}}});
            // The string's middle is switched just before the release at 0.8 and goes back to the
            // hand at 1.3, after the reload at 1.1 and once the right arm is at its starting pose.
            c->AddEvent(0.78f, "SetMiddleLineToArrow").AddEvent(0.8f, "ShootBow").AddEvent(1.1f, "ReloadBow");
            c->AddEvent(1.3f, "SetMiddleLineToHand");
            return c;
        }
        case A::Spear: {
            auto c = std::make_shared<AnimationClip>("SpearThrow", 1.2f, false);
            R(*c, "RightUpperArm", {{0.f, {-30, 0, 20}}, {0.35f, {-160, 0, 30}}, {0.55f, {-80, 0, 10}}, {0.7f, {-10, 0, 5}}, {1.2f, {-30, 0, 20}}});
            R(*c, "RightLowerArm", {{0.f, {-80, 0, 0}}, {0.35f, {-90, 0, 0}}, {0.55f, {-10, 0, 0}}, {1.2f, {-80, 0, 0}}});
            R(*c, "LeftUpperArm", {{0.f, {-10, 0, -10}}, {0.35f, {-80, 0, -10}}, {0.6f, {10, 0, -10}}, {1.2f, {-10, 0, -10}}});
            R(*c, "Spine", {{0.f, {0, 0, 0}}, {0.35f, {-15, 30, 0}}, {0.6f, {20, -15, 0}}, {1.2f, {0, 0, 0}}});
            // The throw falls on the key at 0.55, where the arm points almost level forward and
            // the elbow has opened from 90 to 10 degrees.
            c->AddEvent(0.55f, "ThrowTheSpear").AddEvent(0.95f, "ReloadTheSpear");
            return c;
        }
        case A::Stone: {
            auto c = std::make_shared<AnimationClip>("StoneThrow", 1.1f, false);
            R(*c, "RightUpperArm", {{0.f, {-20, 0, 15}}, {0.3f, {-170, 0, 20}}, {0.5f, {-90, 0, 5}}, {0.65f, {-20, 0, 5}}, {1.1f, {-20, 0, 15}}});
            R(*c, "RightLowerArm", {{0.f, {-60, 0, 0}}, {0.3f, {-100, 0, 0}}, {0.5f, {-15, 0, 0}}, {1.1f, {-60, 0, 0}}});
            R(*c, "Spine", {{0.f, {0, 0, 0}}, {0.3f, {-15, 20, 0}}, {0.55f, {25, -10, 0}}, {1.1f, {0, 0, 0}}});
            R(*c, "LeftUpperArm", {{0.f, {-10, 0, -10}}, {0.3f, {-60, 0, -20}}, {0.55f, {15, 0, -10}}, {1.1f, {-10, 0, -10}}});
            // The stone leaves at 0.5, when the upper arm is level, and a new one is due at 0.85,
            // while the arm is on its way back.
            c->AddEvent(0.5f, "ShootStone").AddEvent(0.85f, "ReloadStone");
            return c;
        }
        case A::Potion: {
            auto c = std::make_shared<AnimationClip>("PotionThrow", 1.3f, false);
            // The left arm leads and the right one follows about a tenth of a second later, so the
            // two throws can be told apart.
            R(*c, "LeftUpperArm", {{0.f, {-40, 0, -15}}, {0.3f, {-150, 0, -25}}, {0.5f, {-70, 0, -10}}, {0.7f, {-20, 0, -10}}, {1.3f, {-40, 0, -15}}});
            R(*c, "RightUpperArm", {{0.f, {-40, 0, 15}}, {0.35f, {-150, 0, 25}}, {0.62f, {-70, 0, 10}}, {0.8f, {-20, 0, 10}}, {1.3f, {-40, 0, 15}}});
            R(*c, "LeftLowerArm", {{0.f, {-70, 0, 0}}, {0.3f, {-90, 0, 0}}, {0.5f, {-10, 0, 0}}, {1.3f, {-70, 0, 0}}});
            R(*c, "RightLowerArm", {{0.f, {-70, 0, 0}}, {0.35f, {-90, 0, 0}}, {0.62f, {-10, 0, 0}}, {1.3f, {-70, 0, 0}}});
            R(*c, "Spine", {{0.f, {0, 0, 0}}, {0.32f, {-18, 0, 0}}, {0.6f, {22, 0, 0}}, {1.3f, {0, 0, 0}}});
            // Each throw event sits on its own arm's release key, left at 0.5 and right at 0.62,
            // where that elbow is nearly straight. One reload at 1.0 follows both.
            c->AddEvent(0.5f, "LeftPoisionShoot").AddEvent(0.62f, "RightPoisionShoot").AddEvent(1.f, "ReloadPoison");
            return c;
        }
        case A::MagicStick: {
            auto c = std::make_shared<AnimationClip>("MagicStickBlast", 1.f, false);
            R(*c, "RightUpperArm", {{0.f, {-40, 0, 10}}, {0.3f, {-140, 0, 10}}, {0.45f, {-85, 0, 0}}, {0.7f, {-80, 0, 0}}, {1.f, {-40, 0, 10}}});
            R(*c, "RightLowerArm", {{0.f, {-60, 0, 0}}, {0.3f, {-30, 0, 0}}, {0.45f, {0, 0, 0}}, {1.f, {-60, 0, 0}}});
            R(*c, "LeftUpperArm", {{0.f, {-10, 0, -10}}, {0.3f, {-30, 0, -30}}, {1.f, {-10, 0, -10}}});
            R(*c, "Spine", {{0.f, {0, 0, 0}}, {0.3f, {-10, 0, 0}}, {0.45f, {15, 0, 0}}, {1.f, {0, 0, 0}}});
            // The blast comes at 0.45, on the key where the elbow is straight, the arm nearly
            // level and the spine leans into it.
            c->AddEvent(0.45f, "MagicStick");
            return c;
        }
        case A::Bomb: {
            auto c = std::make_shared<AnimationClip>("BombRaise", 1.2f, false);
            // Both arms lift the bomb together, so one mirrored-free list with zero Y and Z serves
            // the two sides.
            Keys arms = {{0.f, {-30, 0, 0}}, {0.15f, {-40, 0, 0}}, {0.45f, {-175, 0, 0}}, {0.62f, {-60, 0, 0}}, {1.2f, {-30, 0, 0}}};
            R(*c, "RightUpperArm", arms);
            R(*c, "LeftUpperArm", arms);
            R(*c, "RightLowerArm", {{0.f, {-60, 0, 0}}, {0.45f, {-20, 0, 0}}, {0.62f, {-5, 0, 0}}, {1.2f, {-60, 0, 0}}});
            R(*c, "LeftLowerArm", {{0.f, {-60, 0, 0}}, {0.45f, {-20, 0, 0}}, {0.62f, {-5, 0, 0}}, {1.2f, {-60, 0, 0}}});
            R(*c, "Spine", {{0.f, {0, 0, 0}}, {0.45f, {-12, 0, 0}}, {0.62f, {30, 0, 0}}, {1.2f, {0, 0, 0}}});
            // The attack event at 0.6 comes just before the arms finish slamming down at 0.62.
            c->AddEvent(0.1f, "ReadyBombCarrier").AddEvent(0.6f, "BombCarrierAttack").AddEvent(1.1f, "ResetBombCarrierStick");
            return c;
        }
        case A::GiantSmash: {
            auto c = std::make_shared<AnimationClip>("GiantSmash", 1.6f, false);
            // The slowest wind-up here: both arms need 0.55 seconds to reach the top, then come
            // down within 0.25.
            Keys arms = {{0.f, {-30, 0, 0}}, {0.55f, {-175, 0, 0}}, {0.8f, {-60, 0, 0}}, {1.1f, {-50, 0, 0}}, {1.6f, {-30, 0, 0}}};
            R(*c, "RightUpperArm", arms);
            R(*c, "LeftUpperArm", arms);
            R(*c, "RightLowerArm", {{0.f, {-40, 0, 0}}, {0.55f, {-30, 0, 0}}, {0.8f, {0, 0, 0}}, {1.6f, {-40, 0, 0}}});
            R(*c, "LeftLowerArm", {{0.f, {-40, 0, 0}}, {0.55f, {-30, 0, 0}}, {0.8f, {0, 0, 0}}, {1.6f, {-40, 0, 0}}});
            R(*c, "Spine", {{0.f, {5, 0, 0}}, {0.55f, {-15, 0, 0}}, {0.8f, {45, 0, 0}}, {1.1f, {40, 0, 0}}, {1.6f, {5, 0, 0}}});
            // The knees give as the blow lands, and the hip keys further down lower the body by
            // 0.2 at the same 0.8 to suit.
            R(*c, "LeftUpperLeg", {{0.f, {-10, 0, -8}}, {0.8f, {-45, 0, -10}}, {1.6f, {-10, 0, -8}}});
            R(*c, "RightUpperLeg", {{0.f, {10, 0, 8}}, {0.8f, {-20, 0, 10}}, {1.6f, {10, 0, 8}}});
            R(*c, "LeftLowerLeg", {{0.f, {10, 0, 0}}, {0.8f, {70, 0, 0}}, {1.6f, {10, 0, 0}}});
            R(*c, "RightLowerLeg", {{0.f, {10, 0, 0}}, {0.8f, {45, 0, 0}}, {1.6f, {10, 0, 0}}});
            P(*c, "Hips", {{0.f, {0, 0, 0}}, {0.55f, {0, 0.03f, 0}}, {0.8f, {0, -0.2f, 0.05f}}, {1.1f, {0, -0.18f, 0.05f}}, {1.6f, {0, 0, 0}}});
            // Hitting starts at 0.68, about halfway down, with the arms near -115 degrees, and
            // lasts until 1.1 while the giant stays bent over the spot.
            c->AddEvent(0.68f, "SetToHitting").AddEvent(1.1f, "SetToNotHitting").AddEvent(1.5f, "WeaponHoldingPos");
            return c;
        }
        case A::RiderStrike: {
            auto c = std::make_shared<AnimationClip>("RiderStrike", 1.f, false);
            // Only the right arm and the spine are keyed, so this clip says nothing about the legs
            // and hips of a seated rider.
            R(*c, "RightUpperArm", {{0.f, {-40, 0, 20}}, {0.25f, {-150, 0, 40}}, {0.45f, {-60, 0, -10}}, {0.7f, {-30, 0, 10}}, {1.f, {-40, 0, 20}}});
            R(*c, "RightLowerArm", {{0.f, {-50, 0, 0}}, {0.25f, {-60, 0, 0}}, {0.45f, {-5, 0, 0}}, {1.f, {-50, 0, 0}}});
            R(*c, "Spine", {{0.f, {8, 0, 0}}, {0.25f, {0, 25, 0}}, {0.45f, {20, -20, 0}}, {1.f, {8, 0, 0}}});
            c->AddEvent(0.3f, "BoarRiderAttack").AddEvent(0.7f, "BoarRiderReadyToHit");
            return c;
        }
    }
    // Reached only for a value outside the enum; the caller then gets null, as for None.
    return nullptr;
}

// A still clip holding the first pose of another.
Clip FirstPoseOf(const AnimationClip& src, const std::string& name) {
    auto c = std::make_shared<AnimationClip>(name, 1.f, true);
    for (const BoneTrack& t : src.tracks()) {
        // A bone may have just rotations or just positions, so each list is checked before its
        // first key is read.
        if (!t.rotations.empty()) c->RotateTo(t.bone, 0.f, t.rotations.front().value);
        // The copy keeps the track's kind: an offset copied as an absolute position would pull the
        // bone away from its rest place.
        if (!t.positions.empty()) {
            if (t.positionsAreOffsets)
                c->Offset(t.bone, 0.f, t.positions.front().value);
            else
                c->Move(t.bone, 0.f, t.positions.front().value);
        }
    }
    return c;
}

template <class F>
std::shared_ptr<const AnimationClip> Cached(F make) {
    // One static exists per type F, and every lambda has a type of its own, so each clip gets its
    // own slot. Passing the Make functions directly would give them all the same pointer type, and
    // every call would return whichever clip was built first.
    static const std::shared_ptr<const AnimationClip> clip = make();
    return clip;
}

using Table = std::array<std::shared_ptr<const AnimationClip>, kHumanoidAttackCount>;
}  // namespace

const char* HumanoidAttackName(HumanoidAttack a) {
    // Indexed by the enum value, so a new attack needs its name at the same position.
    static const char* names[kHumanoidAttackCount] = {"None",  "Club",  "Axe",    "Katana",     "ShieldBash",
                                                      "Fists", "Bow",   "Spear",  "Stone",      "Potion",
                                                      "MagicStick", "Bomb", "GiantSmash", "RiderStrike"};
    const int i = static_cast<int>(a);
    return i >= 0 && i < kHumanoidAttackCount ? names[i] : "?";
}

std::shared_ptr<const AnimationClip> HumanoidClips::Idle() { return Cached([] { return MakeIdle(); }); }
std::shared_ptr<const AnimationClip> HumanoidClips::Walk() {
    // The walk: thighs swing 25 degrees forward and 20 back, knees bend to 55, and the body leans
    // by 4.
    return Cached([] { return MakeGait("Walk", 1.f, 25.f, 55.f, 20.f, 25.f, 4.f, 0.03f); });
}
std::shared_ptr<const AnimationClip> HumanoidClips::Run() {
    // The run uses the same gait at 0.6 seconds per cycle: thighs 45 forward and 36 back, knees to
    // 100, and three times the lean.
    return Cached([] { return MakeGait("Run", 0.6f, 45.f, 100.f, 45.f, 80.f, 12.f, 0.06f); });
}
std::shared_ptr<const AnimationClip> HumanoidClips::Fall() { return Cached([] { return MakeFall(); }); }
std::shared_ptr<const AnimationClip> HumanoidClips::GetUp() { return Cached([] { return MakeGetUp(); }); }
std::shared_ptr<const AnimationClip> HumanoidClips::Dead() { return Cached([] { return MakeDead(); }); }
std::shared_ptr<const AnimationClip> HumanoidClips::Ride() { return Cached([] { return MakeRide(); }); }
std::shared_ptr<const AnimationClip> HumanoidClips::Victory() { return Cached([] { return MakeVictory(); }); }
std::shared_ptr<const AnimationClip> HumanoidClips::Limp() { return Cached([] { return MakeLimp(); }); }

std::shared_ptr<const AnimationClip> HumanoidClips::Attack(HumanoidAttack a) {
    // The first call builds the clips of all attacks at once; later calls just read the table.
    static const Table table = [] {
        Table t;
        for (int i = 0; i < kHumanoidAttackCount; ++i) t[static_cast<size_t>(i)] = MakeAttack(static_cast<HumanoidAttack>(i));
        return t;
    }();
    const int i = static_cast<int>(a);
    // An out-of-range value gives null, the same as None, so callers have to check the result.
    return i >= 0 && i < kHumanoidAttackCount ? table[static_cast<size_t>(i)] : nullptr;
}

std::shared_ptr<const AnimationClip> HumanoidClips::Ready(HumanoidAttack a) {
    // Built through Attack, so the first call here may fill that table as well. "ClubSwing" yields
    // a still clip named "ClubSwingReady", and since a swing starts and ends in that pose, moving
    // between the two shows no jump.
    static const Table table = [] {
        Table t;
        for (int i = 0; i < kHumanoidAttackCount; ++i)
            if (auto clip = Attack(static_cast<HumanoidAttack>(i)))
                t[static_cast<size_t>(i)] = FirstPoseOf(*clip, std::string(clip->name()) + "Ready");
        return t;
    }();
    const int i = static_cast<int>(a);
    return i >= 0 && i < kHumanoidAttackCount ? table[static_cast<size_t>(i)] : nullptr;
}
