/*
 * Registers a callback that asks the store and the shop screen for their state when the report is
 * built. The store part needs no screen, so coins and owned items are reported even when no UI
 * exists.
 */
#include "ShopReport.h"

#include <nlohmann/json.hpp>
#include <string>

#include "RunReport.h"
#include "game/flow/Controller.h"
#include "game/flow/UnitType.h"
#include "game/shop/ItemInfo.h"
#include "game/shop/StoreManager.h"
#include "game/shop/UIShop.h"
#include "game/ui/UIController.h"
#include "platform/core/GameObject.h"

void AddShopReport(RunReport& report) {
    report.AddSection([](nlohmann::json& j) {
        nlohmann::json owned = nlohmann::json::array();
        // Item ids count from 1, so the loop includes kUnitTypeCount itself.
        for (int n = 1; n <= kUnitTypeCount; ++n) {
            const std::string id = "item_" + std::to_string(n);
            if (StoreManager::IsPurchased(id)) owned.push_back(id);
        }
        nlohmann::json shop = {{"coins", StoreManager::GetBalance(StoreManager::DEFAULT_VIRTUAL_CURENCY)},
                               {"owned", owned},
                               {"selected", nullptr},
                               {"open", false}};
        Controller* c = Controller::self();
        UIController* ui = c ? c->uiController() : nullptr;
        // Without a controller, UI or shop object the defaults above stand: selected is null and
        // open is false.
        if (GameObject* screen = ui ? ui->shopUI.get() : nullptr) {
            shop["open"] = screen->activeSelf();
            if (UIShop* s = screen->GetComponent<UIShop>(); s && s->current()) shop["selected"] = s->current()->itemName;
        }
        j["shop"] = shop;
    });
}
