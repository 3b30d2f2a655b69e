#pragma once
#include <array>
#include <string>
#include <vector>

#include "game/flow/UnitType.h"
#include "platform/core/Component.h"

class Button;
class GameObject;
class Slider;
class Text;

// The developer's tuning panel: a slider and a text per hit-point setting
// (the two side percentages and the base of twelve unit types per side),
// written to the store as the slider moves. Units read them when they get
// ready for battle, so a change counts from the next battle on. Hidden until
// the developer overlay opens it.
class UIConfigPanel : public Component {
public:
    struct Control {
        UnitType type = UnitType::None;  // None: the side's percentage
        bool playerSide = true;
        Ref<Slider> slider;
        Ref<Text> text;
    };
    // The unit types with controls, in row order (the Giant and the Catapult have none).
    static constexpr std::array<UnitType, 12> kTunedTypes = {
        UnitType::Shield_Man, UnitType::Clubber,    UnitType::Stoner,          UnitType::Potionseller,
        UnitType::Mage,       UnitType::Archer,     UnitType::Samurai,         UnitType::Spearman,
        UnitType::Balloon_Shooter, UnitType::Berserker, UnitType::Bomb_Carrier, UnitType::Boar_Rider};
    // Slider ranges; the store takes any value, the readers clamp it.
    static constexpr float kMaxPercentageSlider = 500.f, kMaxBaseSlider = 1000.f;

    std::vector<Control> controls;
    Ref<GameObject> window;  // what opening shows
    Ref<Button> closeButton;

    // The panel of the current scene, or null.
    static UIConfigPanel* Instance() { return s_instance.get(); }
    // The developer overlay's action: opens or closes the current scene's panel.
    static void ToggleCurrent();

    // "all_player_hp", "enemy_ballon_shoter_hp", ...: the stem of a control's object names.
    static std::string ObjectStem(UnitType type, bool playerSide);
    static int StoredValue(const Control& c);
    // The value as the text shows it: "80%" for a percentage, "100" for a base.
    static std::string ValueText(const Control& c, int value);

    void Awake() override;
    void OnEnable() override;

    bool isOpen() const;
    void Open();
    void Close();
    // Every slider and text from the store.
    void Refresh();
    // A slider moved: the value truncated towards zero, stored at once, shown.
    void OnValueChanged(const Control& c, float value);

private:
    static inline Ref<UIConfigPanel> s_instance;
};
