#include "game/draw/DeployController.h"

#include "game/draw/DeployButtonView.h"
#include "game/draw/DrawController.h"
#include "game/flow/Controller.h"
#include "game/flow/GlobalData.h"
#include "game/services/AnalyticsService.h"
#include "game/shop/StoreManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

std::string DeployController::ItemId(int deployButtonIndex) { return "item_" + std::to_string(deployButtonIndex + 1); }

void DeployController::Start() {
    if (Controller* c = Controller::self()) drawController = Ref<DrawController>(c->drawController());
    UnlockDeployButton(0);
    const int k = GetLastLockedDeployButtonIndex();
    const int last = k > 0 ? k - 1 : k;
    Select(button(last), false);
    OnScrollTo.Raise(last);
}

void DeployController::Update() {
    GameObject* bar = deployBar.get();
    const bool shown = !GlobalData::isInGamePlay && !GlobalData::isInGameOver;
    if (bar && bar->activeSelf() != shown) bar->SetActive(shown);
}

DeployButtonView* DeployController::button(int index) const {
    if (index < 0 || index >= static_cast<int>(deployButtons.size())) return nullptr;
    return deployButtons[static_cast<size_t>(index)].get();
}

bool DeployController::IsLocked(int deployButtonIndex) const { return !StoreManager::IsPurchased(ItemId(deployButtonIndex)); }

int DeployController::GetLastLockedDeployButtonIndex() const {
    for (size_t i = 0; i < deployButtons.size(); ++i) {
        const DeployButtonView* b = deployButtons[i].get();
        if (b && IsLocked(b->index)) return static_cast<int>(i);
    }
    return 0;
}

int DeployController::GetLastUnlockedDeployButtonIndex() const {
    const int k = GetLastLockedDeployButtonIndex();
    return k > 0 ? k - 1 : 0;
}

void DeployController::UnlockDeployButton(int index) {
    if (index < 0 || index >= kProgressUnitCount) return;  // shop units are bought, not unlocked here
    const std::string id = ItemId(index);
    if (StoreManager::IsPurchased(id)) return;
    StoreManager::GiveProduct(id, 1);
    const DeployButtonView* b = button(index);
    AnalyticsService::SkinUnlock(b ? b->GetUnitNameForAnalytics() : id, "specific_achievement");
}

void DeployController::Select(DeployButtonView* view, bool doNotCheckLockStatus) {
    if (!doNotCheckLockStatus && view && IsLocked(view->index)) return;
    for (auto& ref : deployButtons)
        if (DeployButtonView* b = ref.get())
            if (GameObject* s = b->selected.get()) s->SetActive(false);
    if (!view) return;
    if (GameObject* s = view->selected.get()) s->SetActive(true);
    selectedButton = Ref<DeployButtonView>(view);
}

void DeployController::PrepareButtonsForDrawing() {
    for (auto& ref : deployButtons)
        if (DeployButtonView* b = ref.get()) b->PrepareForDrawing();
    isDrawingReady = true;
}

void DeployController::OpenWatchToAddThreeInkPopup(DeployButtonView* deployButtonView) {
    Log::Info("deploy: extra-ink offer for {} (no ad service in this build yet)",
              deployButtonView ? UnitTypeName(deployButtonView->unitType) : "the level");
}

void DeployController::WatchToAddThreeInk(DeployButtonView*) {}
