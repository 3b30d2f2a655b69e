#pragma once
#include <string>

#include "game/flow/UnitType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class Button;
class Image;
class Text;

// One button of the deploy bar: selects its unit type for drawing, shows the
// type's remaining ink, the lock, the new-unit badge and, in the per-unit
// variant of the extra-ink offer, its own video offer. Its scene object is
// named "Deploy:" + the type's name so that scripts can tap it.
//
// After every recomputation currentInk = min(level total - level used,
// maxInk - usedInk); a button at 0 stays at 0 until an undo, a clear or a refill.
class DeployButtonView : public Component {
public:
    static constexpr const char* NOTIFICATION_SHOWN = "KEY_NOTIFICATION_SHOWN";

    UnitType unitType = UnitType::None;
    int index = 0;
    std::string unitDisplayName;
    Ref<Button> deployButton;
    int maxInk = 0;
    int currentInk = 0;
    int usedInk = 0;
    int totalRemainingInk = 0;
    int totalAvailableInk = 0;
    Ref<GameObject> selected;
    Ref<GameObject> locked;
    Ref<Text> maxInkText;
    Ref<Image> image;
    Ref<GameObject> unlockNotificationRect;
    Ref<GameObject> unlockParticleSystem;
    Ref<GameObject> videoOffer;
    Ref<Text> unlockInfoText;
    bool isBoughtUnit = false;
    bool m_IsToTemporaryActivate = false;
    // Reward ink was added in this drawing stage.
    bool isRewardInkAdded = false;

    // The scene object name of the button of a type: "Deploy:Shield_Man".
    static std::string ObjectName(UnitType type);

    void Start() override;
    void OnEnable() override;

    int GetMaxInk() const { return maxInk; }
    int GetCurrentInk() const { return currentInk; }
    int GetUsedInk() const { return usedInk; }
    Text* GetUnlockInfoText() const;
    Text* GetMaxInkText() const;

    // maxInk = min(the type's budget at the saved level, the level total) (+ count when replacing).
    void SetMaxInk(bool isToReplace, int count);
    // Refill to maxInk, or recompute (only when undoing or while ink remains).
    void SetCurrentInk(bool isToReplace);
    // Reward ink: adds count when replacing.
    void SetCurrentInk(bool isToReplace, int count);
    void SetUsedInk(int count, bool isToReplace);
    void UpdateInkText();

    void RewardOfferCheck();
    void ShowVideoOffer();
    void HideVideoOffer();
    bool IsVideoOfferShown() const;

    // unitDisplayName in lower case with spaces as "_": "Bomb Carrier" gives "bomb_carrier".
    std::string GetUnitNameForAnalytics() const;

    // The tap.
    void DeployButtonAction();
    // Asks the shop to select this unit's item (index - 8).
    void SelectItemInStore();

    // The new-unit badge, shown in one scene only for the last unlocked unit.
    void Notification();
    // The lock overlay and the ink text; a shop selection that lacks coins changes nothing.
    void UpdateLocker(bool notEnoughCurrency = false);
    // currentInk = maxInk, the text, the lock.
    void Set(bool notEnoughCurrency = false);
    // The drawing stage's set-up of this button: its budget and a full refill.
    void PrepareForDrawing();

    bool IsLocked() const;

    // Raised with the shop item position (index - 8) once the shop has opened
    // for a tapped locked shop unit; the shop screen selects that item.
    static inline Event<int> OnSelectItemInStore;
};
