/*
 * Registers one report section that reads the live scene when it runs and writes both armies and
 * the ink figures as JSON. The lambda looks up the Controller and what hangs from it on every
 * call, so it can run before a scene is up or in the middle of a battle. It holds the trace writer
 * by reference, so that writer must outlive the report's last use.
 */
#include "DrawingReport.h"

#include <nlohmann/json.hpp>

#include "RunReport.h"
#include "TraceWriter.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/draw/DeployButtonView.h"
#include "game/draw/DeployController.h"
#include "game/draw/DrawController.h"
#include "game/flow/Controller.h"
#include "platform/core/Transform.h"

void AddDrawingReport(RunReport& report, TraceWriter& ids) {
    report.AddSection([&ids](nlohmann::json& j) {
        Controller* c = Controller::self();
        PlayerController* pc = c ? c->playerController() : nullptr;
        auto army = nlohmann::json::array();
        auto add = [&](const std::vector<Ref<PlayerView>>& roster, const char* side) {
            // An entry whose Ref yields null is skipped, so "army" can be shorter than the rosters
            // it is built from.
            for (const auto& ref : roster)
                if (const PlayerView* u = ref.get()) {
                    const Vector3 p = u->transform().position();
                    army.push_back({{"id", ids.IdOf(*u)},
                                    {"type", UnitTypeName(u->unitType)},
                                    {"side", side},
                                    {"position", {p.x, p.y, p.z}}});
                }
        };
        if (pc) {
            add(pc->selfPlayers, "player");
            add(pc->opponentPlayerViews, "opponent");
        }
        j["army"] = army;

        DrawController* draw = c ? c->drawController() : nullptr;
        DeployController* deploy = c ? c->deployController() : nullptr;
        // "army" is already written here, so a missing drawing controller costs the ink figures
        // alone.
        if (!draw || !deploy) {
            j["ink"] = nullptr;
            return;
        }
        auto buttons = nlohmann::json::object();
        // The unit type's name is the key: two buttons of one type would leave a single entry, the
        // later one's.
        for (const auto& ref : deploy->deployButtons)
            if (const DeployButtonView* b = ref.get())
                buttons[UnitTypeName(b->unitType)] = {
                    {"current", b->GetCurrentInk()}, {"max", b->GetMaxInk()}, {"used", b->GetUsedInk()}};
        const DeployButtonView* current = deploy->currentDeployButton.get();
        j["ink"] = {{"total", draw->GetTotalAvailableInk()},
                    {"used", draw->GetTotalInkUsed()},
                    {"current", current ? UnitTypeName(current->unitType) : "None"},
                    {"strokes", pc ? pc->steps.size() : 0},
                    {"extraInkWatched", deploy->alreadyWatchedAd},
                    {"buttons", buttons}};
    });
}
