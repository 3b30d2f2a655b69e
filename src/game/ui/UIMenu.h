#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Sprite.h"

class Button;
class EnvironmentController;
class Image;
class ParticleSystem;
class RectTransform;

// The main menu: Play, Shop and Settings, the current and next environment
// icons, a row of level dots with the special-level icon, and the badge
// that a new unit can be bought.
class UIMenu : public Component {
public:
    Ref<Image> menuBgImage;
    Ref<Button> playButton;
    Ref<Button> shopButton;
    Ref<Button> settingsButton;
    Ref<Image> currentEnvImage;
    Ref<Image> nextEnvImage;
    std::vector<Ref<Image>> levelsIndiacatorImages;
    std::vector<Ref<Image>> levelsIconImages;
    Color previousIndicatorColor{0.16f, 0.72f, 0.31f};
    Color currentIndicatorColor{1.f, 0.80f, 0.18f};
    Color nextIndicatorColor{0.55f, 0.6f, 0.7f};
    Ref<RectTransform> unlockNotificationRect;
    Ref<GameObject> unlockParticleSystem;
    Ref<GameObject> topLevelInfo;
    int currentLevelIndex = 0;
    bool m_IsButtonPressed = false;
    EnvironmentController* environmentController = nullptr;
    // The environments' badges by index (a colour behind a white picture),
    // when the environment controller has no icon to give.
    struct EnvironmentBadge {
        Color color;
        SpritePtr icon;
    };
    std::vector<EnvironmentBadge> environmentBadges;
    Ref<Image> currentEnvIcon;
    Ref<Image> nextEnvIcon;
    float envGlyphSize = 84.f;  // side of a badge's glyph; a picture fills the badge

    void OnEnable() override;
    void Start() override;

    void FadeBG(float alpha);
    void Notification(bool status);

    void PlayButtonAction();
    void ShopButtonAction();
    void SettingsButtonAction();

    // Dot p of N is the current level's: p = level mod N, or N when that is 0.
    static int CurrentDot(int levelNumber, int dotCount);
    // Which special-level icon slot shows (-1 for none) and its sprite index.
    struct LevelIcon {
        int slot = -1;
        int sprite = 0;
    };
    static LevelIcon SpecialLevelIcon(int environmentIndex, int a);
    // The current and the next environment on the level card: their
    // pictures once drawn (EnvironmentIcons), the badge glyphs until then.
    void ShowEnvironmentIcons();

private:
    Tween m_badgePulse;
    void ShowLevelDots();
    void ShowSpecialLevelIcon();
};
