/*
 * Publishes one registry through a static reference and fills it with the controllers found in its
 * scene. Awake does everything in one pass: it claims the static slot if that is free, looks up
 * the controllers, then applies the frame rate and touch settings.
 */
#include "game/flow/Controller.h"

#include "game/combat/BattleController.h"
#include "game/combat/PlayerController.h"
#include "game/draw/DeployController.h"
#include "game/draw/DrawController.h"
#include "game/flow/AddressableController.h"
#include "game/flow/EnvironmentController.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelController.h"
#include "game/units/PoolController.h"
#include "game/camera/CameraController.h"
#include "game/level/CastleController.h"
#include "game/shop/VideoController.h"
#include "game/ui/UIController.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"

void Controller::Awake() {
    // A second registry in the same scene still fills its own references, but self() goes on
    // returning the first.
    if (!s_self) s_self = Ref<Controller>(this);
    SetReferences();
    SetFPS();
    DisableMultiTouch();
}

// Takes the scene as it is at this moment; a controller added later stays unknown until this runs
// again.
void Controller::SetReferences() {
    Scene& s = scene();
    m_gameController = s.FindObjectOfType<GameController>(true);
    m_playerController = s.FindObjectOfType<PlayerController>(true);
    m_drawController = s.FindObjectOfType<DrawController>(true);
    m_deployController = s.FindObjectOfType<DeployController>(true);
    m_levelController = s.FindObjectOfType<LevelController>(true);
    m_environmentController = s.FindObjectOfType<EnvironmentController>(true);
    m_addressableController = s.FindObjectOfType<AddressableController>(true);
    m_battleController = s.FindObjectOfType<BattleController>(true);
    m_poolController = s.FindObjectOfType<PoolController>(true);
    m_uiController = s.FindObjectOfType<UIController>(true);
    m_cameraController = s.FindObjectOfType<Cam::CameraController>(true);
    m_castleController = s.FindObjectOfType<CastleController>(true);
    m_videoController = s.FindObjectOfType<VideoController>(true);
}

void Controller::SetFPS() {
    fps = 60;
    // Without an engine `fps` still holds 60, but no target is passed on.
    if (Engine* e = scene().engine()) e->SetTargetFrameRate(fps);
}

// A static setting, so it is not tied to this object's lifetime.
void Controller::DisableMultiTouch() { Application::multiTouchEnabled = false; }
