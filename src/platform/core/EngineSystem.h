#pragma once

// An engine module that takes part in the frame: physics, input, tweens,
// animation, rendering, audio. The engine calls the hooks in this order each
// frame, and among systems by ascending order():
//   per fixed step: components' FixedUpdate, then OnFixedStep (physics steps
//                   here, then contact callbacks), then fixed-step routines
//   OnInput         before Update
//   OnAfterRoutines after the frame's routines; returning true (something was
//                   delivered) lets the routines that waited for it go on in
//                   the same frame, and asks again
//   OnLateFrame     after LateUpdate (tweens, then animation)
//   OnRender
//   OnEndFrame      after end-of-frame destruction
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual int order() const { return 0; }
    virtual void OnFixedStep(float /*dt*/) {}
    virtual void OnInput() {}
    virtual bool OnAfterRoutines() { return false; }
    virtual void OnLateFrame() {}
    virtual void OnRender() {}
    virtual void OnEndFrame() {}
    // Before a scene load clears the scene, and after it was built again.
    virtual void OnSceneUnloading() {}
    virtual void OnSceneLoaded() {}
};
