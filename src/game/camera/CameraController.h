#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

class Camera;
class PlayerView;
class VirtualJoystick;

namespace Cam {

// Owns the main camera (on a pivot tilted per phase that follows the rear of
// the player's army in battle) and the spectator camera (driven by two
// sticks inside fixed bounds), and says which one is active.
class CameraController : public Component {
public:
    static constexpr float kMenuTilt = 25.f, kMenuTiltTime = 0.2f;
    static constexpr float kDrawTilt = 45.f, kDrawTiltTime = 2.f;
    // A castle level's drawing area runs deeper toward the player: the camera
    // looks down on all of it, from over the castle.
    static constexpr float kCastleDrawTilt = 60.f;
    static inline const Vector3 kCastleDrawPivot{0.f, 0.f, -34.f};
    static constexpr float kBattleTilt = 34.f, kBattleTime = 3.f;
    static constexpr float kBattleFov = 60.f, kBattleFovTime = 2.f;
    static constexpr float kFollowFactor = 0.025f;
    static constexpr float kNoArmyZ = 100.f;
    static constexpr float kFollowMinZ = -50.f, kFollowMaxZ = 50.f;
    static constexpr float kSpectatorMaxX = 30.f, kSpectatorMaxZ = 70.f;
    static constexpr float kSpectatorMinPitch = -30.f, kSpectatorMaxPitch = 10.f;
    static inline const Vector3 kBattleCameraLocalPosition{0.f, 1.7f, -32.3f};

    Ref<GameObject> mainCamParent;
    Ref<Camera> mainCamera;
    Ref<GameObject> spectatorCamParent;
    Ref<GameObject> spectatorCamHolder;
    Ref<GameObject> spectatorCam;
    Ref<Camera> spectatorCamera;
    Ref<VirtualJoystick> cameraMoverJs;
    Ref<VirtualJoystick> cameraRotatorJs;
    Ref<GameObject> spectatorModeButton;
    Ref<GameObject> spectatorSection;
    float spectatorCamSpeed = 1.f;
    float spectatorCamSpeedDumping = 20.f;
    float spectatorCamRotSpeed = 2.f;
    std::vector<Ref<GameObject>> targetList;
    Vector3 pos{0.f};
    Vector3 direction{0.f};
    bool isToFollow = false;
    bool isToUpdate = true;
    bool isSpectatorCameraActive = false;
    bool IsDynamicCamera = false;

    static Event<> OnMainCameraActive;
    static Event<> OnSpectatorCameraActive;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void RotateCameraParent(float angle, float time);
    void ToggleSpectatorMode();
    Camera* GetActiveCamera() const;
    bool IsSpectatorCameraActive() const { return isSpectatorCameraActive; }
    void SetCameraColor(Color c);
    void RemoveDeadTarget(PlayerView& view);

    // One follow step toward the rear of the player's army.
    void FollowStep();
    // The rear of the army: the smallest z of the living units, 100 with none.
    static float RearZ(const std::vector<Ref<PlayerView>>& army);
    void SpectatorMoveStep();
    void SpectatorTurnStep();
    static float ClampAngle(float angle, float min, float max);

private:
    void OnBattleStart();
    void OnBattleOver();

    std::vector<EventSubscription> m_subs;
    Vector3 m_spectatorEuler{0.f};
    bool m_spectatorEulerKnown = false;
};

}  // namespace Cam
