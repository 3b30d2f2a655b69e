#include "game/flow/Controller.h"

#include "game/flow/GameController.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"

void Controller::Awake() {
    if (!s_self) s_self = Ref<Controller>(this);
    SetReferences();
    SetFPS();
    DisableMultiTouch();
}

void Controller::SetReferences() {
    Scene& s = scene();
    m_gameController = s.FindObjectOfType<GameController>(true);
}

void Controller::SetFPS() {
    fps = 60;
    if (Engine* e = scene().engine()) e->SetTargetFrameRate(fps);
}

void Controller::DisableMultiTouch() { Application::multiTouchEnabled = false; }
