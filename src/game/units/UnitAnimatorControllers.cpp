/*
 * Builds the state machines that drive humanoid units and keeps each finished one in a cache, so
 * units of the same kind share a single immutable controller. Body joins locomotion, knock-down,
 * victory and death with an optional attack, while Attack makes a smaller machine of ready pose,
 * swing and limp pose. In both, parameters and states are added first, because transitions refer
 * to them by the returned indices.
 */
#include "game/units/UnitAnimatorControllers.h"

#include <map>

#include "platform/anim/AnimatorController.h"

namespace {
// Locomotion and death, shared by every body controller.
struct BodyStates {
    // Indices of the states an attack may start from, handed back so that Body can connect its
    // swing to them.
    int idle, walk, run;
};

// A riding unit gets the same states and parameters with the riding clip in all three locomotion
// states, so callers drive it like a walking one.
BodyStates AddLocomotion(AnimatorController& c, bool riding) {
    const int walk = c.AddBool("Walk");
    const int walkIndex = c.AddInt("WalkIndex");
    const int running = c.AddBool("Running");
    const int victory = c.AddBool("Victory");
    const int dead = c.AddTrigger("Dead");
    const int fall = c.AddTrigger("Fall");
    const int getUp = c.AddTrigger("GetUp");
    BodyStates s;
    s.idle = c.AddState("Idle", riding ? HumanoidClips::Ride() : HumanoidClips::Idle());
    s.walk = c.AddState("Walk", riding ? HumanoidClips::Ride() : HumanoidClips::Walk());
    s.run = c.AddState("Run", riding ? HumanoidClips::Ride() : HumanoidClips::Run());
    const int win = c.AddState("Victory", HumanoidClips::Victory());
    const int falling = c.AddState("Fall", HumanoidClips::Fall());
    const int gettingUp = c.AddState("GetUp", HumanoidClips::GetUp());
    const int dying = c.AddState("Dead", HumanoidClips::Dead());

    // Conditions chained on one transition must all hold, so alternatives need transitions of
    // their own. Running is therefore reached in two ways: Walk with WalkIndex 3, or Running
    // alone. With Walk set, WalkIndex 1 and Running off, the unit walks.
    c.AddTransition(s.idle, s.walk).If(walk).NotEqual(walkIndex, 3).IfNot(running).Duration(0.15f);
    c.AddTransition(s.idle, s.run).If(walk).Equals(walkIndex, 3).Duration(0.15f);
    c.AddTransition(s.idle, s.run).If(running).Duration(0.15f);
    c.AddTransition(s.walk, s.run).Equals(walkIndex, 3).Duration(0.15f);
    c.AddTransition(s.walk, s.run).If(running).Duration(0.15f);
    c.AddTransition(s.run, s.walk).If(walk).NotEqual(walkIndex, 3).IfNot(running).Duration(0.15f);
    // Stopping needs both flags off; clearing Walk while Running is still set keeps the unit
    // running.
    c.AddTransition(s.walk, s.idle).IfNot(walk).IfNot(running).Duration(0.2f);
    c.AddTransition(s.run, s.idle).IfNot(walk).IfNot(running).Duration(0.2f);
    c.AddTransition(s.idle, win).If(victory).Duration(0.2f);
    c.AddTransition(win, s.idle).IfNot(victory).Duration(0.2f);
    // A knock-down can interrupt any state. The unit then stays down until GetUp is triggered, and
    // returns to Idle only once that clip has played out.
    c.AddAnyStateTransition(falling).If(fall).Duration(0.1f);
    c.AddTransition(falling, gettingUp).If(getUp).Duration(0.1f);
    c.AddTransition(gettingUp, s.idle).ExitTime(1.f).Duration(0.2f);
    // Death has no transition leading back, so the body does not return to locomotion by itself.
    c.AddAnyStateTransition(dying).If(dead).Duration(0.1f);
    return s;
}
}  // namespace

std::shared_ptr<const AnimatorController> UnitAnimatorControllers::Body(BodyOptions options) {
    static std::map<std::pair<int, bool>, std::shared_ptr<const AnimatorController>> cache;
    // Both options belong in the key, since the same attack has different locomotion when riding.
    auto key = std::make_pair(static_cast<int>(options.attack), options.riding);
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    auto c = std::make_shared<AnimatorController>(std::string("Body") + (options.riding ? "Riding" : "") +
                                                  HumanoidAttackName(options.attack));
    BodyStates s = AddLocomotion(*c, options.riding);
    // Without a clip for the attack, the controller has neither the Attack nor the GoToNormal
    // parameter.
    if (auto clip = HumanoidClips::Attack(options.attack)) {
        const int attack = c->AddTrigger("Attack");
        const int normal = c->AddTrigger("GoToNormal");
        const int swing = c->AddState("Attack", clip);
        c->AddTransition(s.idle, swing).If(attack).Duration(0.1f);
        c->AddTransition(s.walk, swing).If(attack).Duration(0.1f);
        c->AddTransition(s.run, swing).If(attack).Duration(0.1f);
        // The swing ends in two ways: by itself when the clip is over, or early when GoToNormal is
        // triggered.
        c->AddTransition(swing, s.idle).ExitTime(1.f).Duration(0.15f);
        c->AddTransition(swing, s.idle).If(normal).Duration(0.1f);
    }
    cache[key] = c;
    return c;
}

// The cache is keyed by the attack alone. A kind without a swing clip still gets a controller,
// which then only holds its pose and can go limp.
std::shared_ptr<const AnimatorController> UnitAnimatorControllers::Attack(HumanoidAttack attack) {
    static std::map<int, std::shared_ptr<const AnimatorController>> cache;
    if (auto it = cache.find(static_cast<int>(attack)); it != cache.end()) return it->second;

    auto c = std::make_shared<AnimatorController>(std::string("Attack") + HumanoidAttackName(attack));
    const int trigger = c->AddTrigger("Attack");
    const int normal = c->AddTrigger("GoToNormal");
    const int dead = c->AddTrigger("Dead");
    auto ready = HumanoidClips::Ready(attack);
    // A kind without a ready pose falls back to the limp clip, so the first state has a clip to
    // play.
    const int idle = c->AddState("Ready", ready ? ready : HumanoidClips::Limp());
    const int limp = c->AddState("Dead", HumanoidClips::Limp());
    if (auto clip = HumanoidClips::Attack(attack)) {
        const int swing = c->AddState("Attack", clip);
        c->AddTransition(idle, swing).If(trigger).Duration(0.05f);
        // A trigger that arrives mid-swing starts the next swing after this one.
        c->AddTransition(swing, swing).If(trigger).ExitTime(1.f);
        c->AddTransition(swing, idle).ExitTime(1.f).Duration(0.1f);
        c->AddTransition(swing, idle).If(normal).Duration(0.1f);
    }
    // Consumed while ready, so a stale one cannot cut the next swing short.
    c->AddTransition(idle, idle).If(normal);
    // Death takes over even in the middle of a swing, and no transition leaves the limp state.
    c->AddAnyStateTransition(limp).If(dead).Duration(0.2f);
    cache[static_cast<int>(attack)] = c;
    return c;
}
