#pragma once
#include "platform/core/Component.h"

class GameController;
class PlayerController;
class LevelController;
class EnvironmentController;
class AddressableController;
class BattleController;
class DrawController;
class DeployController;
class PoolController;
class UIController;
class CastleController;
class VideoController;
namespace Cam {
class CameraController;
}

// The registry: one per scene. On creation it finds the scene's controllers
// and hands them out through Controller::self(); a registry destroyed by the
// previous scene counts as none, so each new scene's registry takes over.
// Every controller is expected exactly once per scene; a missing one leaves
// its reference empty.
class Controller : public Component {
public:
    static Controller* self() { return s_self.get(); }

    // Read-only for everyone else; SetReferences fills them.
    GameController* gameController() const { return m_gameController.get(); }
    PlayerController* playerController() const { return m_playerController.get(); }
    DrawController* drawController() const { return m_drawController.get(); }
    DeployController* deployController() const { return m_deployController.get(); }
    LevelController* levelController() const { return m_levelController.get(); }
    EnvironmentController* environmentController() const { return m_environmentController.get(); }
    AddressableController* addressableController() const { return m_addressableController.get(); }
    BattleController* battleController() const { return m_battleController.get(); }
    PoolController* poolController() const { return m_poolController.get(); }
    UIController* uiController() const { return m_uiController.get(); }
    Cam::CameraController* cameraController() const { return m_cameraController.get(); }
    CastleController* castleController() const { return m_castleController.get(); }
    VideoController* videoController() const { return m_videoController.get(); }

    int fps = 60;

    void Awake() override;
    // Finds each controller among the scene's components, in registry order.
    void SetReferences();
    void SetFPS();
    void DisableMultiTouch();

private:
    static inline Ref<Controller> s_self;
    Ref<GameController> m_gameController;
    Ref<PlayerController> m_playerController;
    Ref<DrawController> m_drawController;
    Ref<DeployController> m_deployController;
    Ref<LevelController> m_levelController;
    Ref<EnvironmentController> m_environmentController;
    Ref<AddressableController> m_addressableController;
    Ref<BattleController> m_battleController;
    Ref<PoolController> m_poolController;
    Ref<UIController> m_uiController;
    Ref<Cam::CameraController> m_cameraController;
    Ref<CastleController> m_castleController;
    Ref<VideoController> m_videoController;
};
