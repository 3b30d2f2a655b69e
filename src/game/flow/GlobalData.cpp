/*
 * Keeps the pending reward in the persistent store and derives the phase name from the flags.
 */
#include "game/flow/GlobalData.h"

#include "platform/store/PersistentStore.h"

namespace {
const char* const KEY_REWARD_UNIT = "isToGiveRewardUnit";
}

bool GlobalData::IsToGiveRewardUnit() { return Prefs::GetBool(KEY_REWARD_UNIT, false); }
void GlobalData::SetIsToGiveRewardUnit(bool value) { Prefs::SetBool(KEY_REWARD_UNIT, value); }

// The furthest phase wins when several flags are true.
const char* GlobalData::PhaseName() {
    if (isInGameOver) return "gameover";
    if (isInGamePlay) return "battle";
    if (isInPreGame) return "pregame";
    return "menu";
}
