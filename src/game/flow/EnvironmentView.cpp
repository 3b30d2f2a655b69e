/*
 * Copies this environment's settings into the environment controller when enabled, and changes
 * nothing when no such controller is found.
 */
#include "game/flow/EnvironmentView.h"

#include "game/flow/Controller.h"
#include "game/flow/EnvironmentController.h"

void EnvironmentView::OnEnable() {
    Controller* c = Controller::self();
    EnvironmentController* ec = c ? c->environmentController() : nullptr;
    if (!ec) return;
    ec->volume = profile;
    ec->navMeshSurface = navMeshSurface;
    ec->walkable = walkable;
}
