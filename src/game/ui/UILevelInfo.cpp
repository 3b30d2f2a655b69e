/*
 * Turns the level index into a one-based caption at start, so index 2 reads "Level 3".
 */
#include "game/ui/UILevelInfo.h"

#include <string>

#include "game/flow/LevelController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

void UILevelInfo::Start() {
    if (!currentLevel) currentLevel = Ref<Text>(GetComponentInChildren<Text>(true));
    currentLevelIndex = LevelController::GetCurrentLevelIndex() + 1;
    if (currentLevel) currentLevel->text = LEVEL_ + std::to_string(currentLevelIndex);
}
