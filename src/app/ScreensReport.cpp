/*
 * Registers a callback that reads the live controllers, popups and store at the moment the report
 * is built, not at registration, so the values are those of the end of the run.
 */
#include "ScreensReport.h"

#include <nlohmann/json.hpp>

#include "RunReport.h"
#include "game/flow/Controller.h"
#include "game/flow/LevelController.h"
#include "game/shop/StoreManager.h"
#include "game/ui/IncentivePopUp.h"
#include "game/ui/PopUp.h"
#include "game/ui/UIController.h"
#include "platform/ui/Text.h"

void AddScreensReport(RunReport& report) {
    report.AddSection([](nlohmann::json& j) {
        Controller* c = Controller::self();
        UIController* ui = c ? c->uiController() : nullptr;
        j["screen"] = ui ? ui->CurrentScreen() : "none";
        // Stays JSON null when neither popup is open. A PopUp that is open wins, because the
        // IncentivePopUp is looked at only in the else branch.
        nlohmann::json popup = nullptr;
        auto text = [](const Ref<Text>& t) { return t ? t->text : std::string(); };
        if (PopUp* p = PopUp::Instance(); p && p->IsOpen())
            popup = {{"title", text(p->titleTextValue)}, {"details", text(p->detailsTextValue)}};
        else if (IncentivePopUp* w = IncentivePopUp::Instance(); w && w->IsOpen())
            popup = {{"title", text(w->titleText)}, {"details", text(w->detailsText)}};
        j["popup"] = popup;
        j["coins"] = StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY);
        j["levelRetry"] = LevelController::isLevelRetry;
    });
}
