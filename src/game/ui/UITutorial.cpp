/*
 * Switches three hint objects that all start hidden: callers show or hide the first two by step
 * number, and the end of a battle hides the third.
 */
#include "game/ui/UITutorial.h"

#include "game/combat/BattleController.h"
#include "platform/core/GameObject.h"

namespace {
void SetActive(const Ref<GameObject>& g, bool v) {
    if (g) g->SetActive(v);
}
}  // namespace

void UITutorial::Awake() {
    SetActive(step1Tutorial, false);
    SetActive(step2Tutorial, false);
    SetActive(step3Tutorial, false);
}

void UITutorial::OnEnable() { Listen(BattleController::OnBattleOver, [this] { InGameTutorialStatus(false); }); }

void UITutorial::PreGameTutorialStatus(int step, bool status) {
    // A step other than 1 or 2 changes nothing.
    if (step == 1) SetActive(step1Tutorial, status);
    if (step == 2) SetActive(step2Tutorial, status);
}

void UITutorial::InGameTutorialStatus(bool status) { SetActive(step3Tutorial, status); }
