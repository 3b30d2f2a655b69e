/*
 * Drives two camera rigs from game events and sticks. Menu, drawing and battle events start tweens
 * on the main pivot, and during a battle LateUpdate also pulls that pivot toward the rear of the
 * player's army. While the spectator holder is active, LateUpdate moves and turns the spectator
 * pivot from the two joysticks. isToUpdate gates all per-frame work and isToFollow gates the army
 * follow; isSpectatorCameraActive decides which camera GetActiveCamera returns.
 */
#include "game/camera/CameraController.h"

#include <algorithm>
#include <cmath>

#include "game/camera/VirtualJoystick.h"
#include "game/combat/BattleController.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/flow/AddressableController.h"
#include "game/flow/Controller.h"
#include "game/flow/GlobalData.h"
#include "game/ui/UIController.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenSystem.h"

namespace Cam {

Event<> CameraController::OnMainCameraActive = EventWithEmptyHandler();
Event<> CameraController::OnSpectatorCameraActive = EventWithEmptyHandler();

void CameraController::OnEnable() {
    // OnBattleOver stops LateUpdate through this flag; enabling the component starts it again.
    isToUpdate = true;
    m_subs.emplace_back(BattleController::OnBattleStart, [this] { OnBattleStart(); });
    m_subs.emplace_back(BattleController::OnBattleOver, [this] { OnBattleOver(); });
    m_subs.emplace_back(UIController::OnMenuUIOpen, [this] { RotateCameraParent(kMenuTilt, kMenuTiltTime); });
    m_subs.emplace_back(UIController::OnPreGameUIOpen, [this] {
        if (!GlobalData::isInPlayerCastleLevel) {
            RotateCameraParent(kDrawTilt, kDrawTiltTime);
            return;
        }
        RotateCameraParent(kCastleDrawTilt, kDrawTiltTime);
        // Has to come after RotateCameraParent, which kills the tweens already on this pivot and
        // would end the move as well.
        if (GameObject* pivot = mainCamParent.get())
            TweenSystem::Of(gameObject()).Move(pivot->transform(), kCastleDrawPivot, kDrawTiltTime).SetEase(Ease::OutExpo);
    });
}

// The handlers capture this, so they are dropped as soon as the component is disabled.
void CameraController::OnDisable() { m_subs.clear(); }

void CameraController::RotateCameraParent(float angle, float time) {
    GameObject* pivot = mainCamParent.get();
    if (!pivot) return;
    TweenSystem& tweens = TweenSystem::Of(gameObject());
    // A tilt still running from the previous phase would fight the new one over the same rotation.
    tweens.Kill(&pivot->transform());
    tweens.Rotate(pivot->transform(), Vector3(angle, 0.f, 0.f), time).SetEase(Ease::OutExpo);
}

void CameraController::OnBattleStart() {
    TweenSystem& tweens = TweenSystem::Of(gameObject());
    if (Camera* cam = mainCamera.get()) {
        tweens.LocalMove(cam->transform(), kBattleCameraLocalPosition, kBattleTime);
        // The tween may outlive the camera, so its callbacks hold a Ref: once the camera is gone
        // the getter returns the end value and the setter does nothing.
        Ref<Camera> ref(cam);
        tweens.FieldOfView(
            cam, [ref] { return ref ? ref->fieldOfView : kBattleFov; },
            [ref](float f) {
                if (ref) ref->fieldOfView = f;
            },
            kBattleFov, kBattleFovTime);
    }
    RotateCameraParent(kBattleTilt, kBattleTime);
    isToFollow = true;
}

void CameraController::OnBattleOver() {
    isToFollow = false;
    if (cameraMoverJs) cameraMoverJs->isDragging = false;
    isToUpdate = false;
}

void CameraController::LateUpdate() {
    if (!isToUpdate) return;
    if (isToFollow) FollowStep();
    GameObject* holder = spectatorCamHolder.get();
    if (holder && holder->activeSelf()) {
        // Scaled by frame time so that the speed does not depend on the frame rate: a 0.02 s frame
        // with a factor of 20 gives 0.4. Both spectator steps use it, so it is set first.
        spectatorCamSpeed = Time::deltaTime() * spectatorCamSpeedDumping;
        SpectatorMoveStep();
        SpectatorTurnStep();
    }
}

float CameraController::RearZ(const std::vector<Ref<PlayerView>>& army) {
    float z = kNoArmyZ;
    bool any = false;
    for (const Ref<PlayerView>& r : army) {
        const PlayerView* v = r.get();
        if (!v || v->isDead) continue;
        const float vz = v->AnimPosition().z;
        // The first living unit replaces the default instead of being compared with it, so an army
        // standing beyond z 100 still counts. Living units at 5 and -12 with a dead one at -40
        // give -12.
        z = any ? std::min(z, vz) : vz;
        any = true;
    }
    return z;
}

void CameraController::FollowStep() {
    GameObject* pivot = mainCamParent.get();
    if (!pivot) return;
    Controller* c = Controller::self();
    PlayerController* pc = c ? c->playerController() : nullptr;
    // With no living unit the target is z 100, so the pivot drifts forward until the clamp holds
    // it at 50. X and y are pulled toward 0 as well. With the pivot at z 0 and the rear at -12,
    // one step moves it to -0.3.
    const Vector3 rear(0.f, 0.f, pc ? RearZ(pc->selfPlayers) : kNoArmyZ);
    const Vector3 p = pivot->transform().position();
    // Once per frame, not scaled by the frame time, as the battle was tuned.
    Vector3 next = p + (rear - p) * kFollowFactor;
    next.z = std::clamp(next.z, kFollowMinZ, kFollowMaxZ);
    pos = next;
    pivot->transform().SetPosition(next);
}

void CameraController::SpectatorMoveStep() {
    VirtualJoystick* js = cameraMoverJs.get();
    GameObject* pivot = spectatorCamParent.get();
    if (!js || !pivot || !js->isDragging) return;
    Transform& t = pivot->transform();
    t.Translate(js->InputDirection * (spectatorCamSpeed * js->distance), false);
    // The move is made first and the result clamped, so the pivot slides along a boundary instead
    // of stopping there. Height is forced back to 0.
    Vector3 w = t.position();
    w.x = std::clamp(w.x, -kSpectatorMaxX, kSpectatorMaxX);
    w.y = 0.f;
    w.z = std::clamp(w.z, -kSpectatorMaxZ, kSpectatorMaxZ);
    t.SetPosition(w);
}

void CameraController::SpectatorTurnStep() {
    VirtualJoystick* js = cameraRotatorJs.get();
    GameObject* pivot = spectatorCamParent.get();
    if (!js || !pivot || !js->isDragging) return;
    // Stick z becomes pitch and stick x becomes yaw with its sign turned: pushing fully to
    // positive x gives a yaw direction of -1.
    direction = Vector3(js->InputDirection.z, -js->InputDirection.x, 0.f);
    const float k = spectatorCamSpeed * spectatorCamRotSpeed * js->distance;
    // Our own copy of the angles: decomposing the rotation each frame would
    // let yaw and roll trade places.
    if (!m_spectatorEulerKnown) {
        // Read once, on the first turn. From then on this copy is the source, and a rotation set
        // on the pivot elsewhere is overwritten by the next turn.
        m_spectatorEuler = pivot->transform().localEulerAngles();
        m_spectatorEulerKnown = true;
    }
    Vector3& e = m_spectatorEuler;
    e = Vector3(ClampAngle(e.x + k * direction.x, kSpectatorMinPitch, kSpectatorMaxPitch), e.y + k * direction.y,
                e.z + k * direction.z);
    pivot->transform().SetLocalEulerAngles(e);
}

// Works on angles brought into 0 to 360, so a negative limit comes back as its positive equal.
// With limits -30 and 10, that is 330 and 10, an input of 20 gives 10, -40 (320) gives 330, and -5
// stays as 355.
float CameraController::ClampAngle(float angle, float min, float max) {
    auto norm = [](float v) { return std::clamp(v - 360.f * std::floor(v / 360.f), 0.f, 360.f); };
    auto fold = [](float v) { return v > 180.f ? v - 180.f : v; };
    auto high = [](float v) { return v > 180.f; };
    angle = norm(angle);
    min = norm(min);
    max = norm(max);
    float r = angle;
    // Angles in the same half circle compare directly. In different halves, 180 is taken off the
    // high one first: 20 against a minimum of 330 compares 20 with 150 and is kept.
    const bool keepLow = high(angle) == high(min) ? angle > min : fold(angle) < fold(min);
    if (!keepLow) r = min;
    const bool keepHigh = high(r) == high(max) ? r < max : fold(r) > fold(max);
    if (!keepHigh) r = max;
    return r;
}

void CameraController::ToggleSpectatorMode() {
    auto setActive = [](const Ref<GameObject>& g, bool v) {
        if (g) g->SetActive(v);
    };
    // Both controls are hidden first, then each branch shows the one that belongs to its mode.
    setActive(spectatorModeButton, false);
    setActive(spectatorSection, false);
    GameObject* holder = spectatorCamHolder.get();
    if (holder && holder->activeSelf()) {
        setActive(mainCamParent, true);
        holder->SetActive(false);
        setActive(spectatorModeButton, true);
        isSpectatorCameraActive = false;
        // Raised after the objects and the flag have changed, so a handler that calls
        // GetActiveCamera already gets the new camera.
        OnMainCameraActive.Raise();
    } else {
        setActive(spectatorSection, true);
        setActive(mainCamParent, false);
        if (holder) holder->SetActive(true);
        isSpectatorCameraActive = true;
        OnSpectatorCameraActive.Raise();
    }
}

Camera* CameraController::GetActiveCamera() const {
    return isSpectatorCameraActive ? spectatorCamera.get() : mainCamera.get();
}

void CameraController::SetCameraColor(Color c) {
    if (Camera* m = mainCamera.get()) m->backgroundColor = c;
    if (Camera* s = spectatorCamera.get()) s->backgroundColor = c;
}

void CameraController::RemoveDeadTarget(PlayerView& view) {
    // A target is the animator's object when the unit has one, otherwise the unit's own object;
    // entries have to be added by the same rule to be found here.
    GameObject* target = view.anim ? &view.anim->gameObject() : &view.gameObject();
    // Entries whose object has been destroyed are swept out in the same pass.
    std::erase_if(targetList, [target](const Ref<GameObject>& r) { return !r || r.get() == target; });
}

}  // namespace Cam
