#pragma once
#include "platform/core/Component.h"

class Text;

// A caption with the number of the level about to be played ("Level 3").
class UILevelInfo : public Component {
public:
    static constexpr const char* LEVEL_ = "Level ";

    Ref<Text> currentLevel;
    int currentLevelIndex = 0;

    void Start() override;
};
