/*
 * Binds a list of sliders and labels to the stored hit-point settings of both sides. Refresh
 * carries stored values to the widgets, and OnValueChanged carries a slider's movement back to the
 * store and its label. A control of type None stands for its side's percentage increase, any other
 * for one unit type's base value. PlayerController holds the values, so the panel keeps no copy of
 * its own.
 */
#include "game/ui/UIConfigPanel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/combat/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

void UIConfigPanel::ToggleCurrent() {
    UIConfigPanel* p = Instance();
    if (!p) {
        Log::Warn("tuning panel: none in this scene");
        return;
    }
    if (p->isOpen())
        p->Close();
    else
        p->Open();
}

// None gives "all_player_hp" or "all_enemy_hp"; other types reuse the key their base value has in
// PlayerController.
std::string UIConfigPanel::ObjectStem(UnitType type, bool playerSide) {
    const char* side = playerSide ? "player" : "enemy";
    if (type == UnitType::None) return std::string("all_") + side + "_hp";
    return PlayerController::BaseHPKey(type, playerSide);
}

int UIConfigPanel::StoredValue(const Control& c) {
    if (c.type == UnitType::None)
        return c.playerSide ? PlayerController::PercentageIncreasedPlayerHP()
                            : PlayerController::PercentageIncreasedEnemyHP();
    return PlayerController::BaseHP(c.type, c.playerSide);
}

std::string UIConfigPanel::ValueText(const Control& c, int value) {
    return std::to_string(value) + (c.type == UnitType::None ? "%" : "");
}

void UIConfigPanel::Awake() {
    // The first panel to wake becomes the shared instance; a later one does not replace it while
    // it exists.
    if (!s_instance) s_instance = Ref<UIConfigPanel>(this);
    Refresh();
}

void UIConfigPanel::OnEnable() {
    // The listener captures the index, not a reference, so it survives a reallocation of controls.
    // The list must not be reordered or shortened while listeners are connected.
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (Slider* s = controls[i].slider.get())
            Listen(s->onValueChanged, [this, i](float v) { OnValueChanged(controls[i], v); });
    if (Button* b = closeButton.get()) Listen(b->onClick, [this] { Close(); });
}

bool UIConfigPanel::isOpen() const {
    const GameObject* w = window.get();
    return w && w->activeSelf();
}

void UIConfigPanel::Open() {
    // Another screen may have changed a value since the last opening.
    Refresh();
    if (GameObject* w = window.get()) w->SetActive(true);
}

void UIConfigPanel::Close() {
    if (GameObject* w = window.get()) w->SetActive(false);
}

void UIConfigPanel::Refresh() {
    for (const Control& c : controls) {
        const int v = StoredValue(c);
        // Setting the value without notifying keeps a refresh from coming back through
        // OnValueChanged and writing to the store.
        if (Slider* s = c.slider.get()) s->SetValueWithoutNotify(static_cast<float>(v));
        if (Text* t = c.text.get()) t->SetText(ValueText(c, v));
    }
}

void UIConfigPanel::OnValueChanged(const Control& c, float value) {
    // NaN and infinities are dropped, since converting them to int is undefined.
    if (!std::isfinite(value)) return;
    // The limits are doubles because a float cannot hold the largest int exactly. The value is cut
    // towards zero and then clamped: 12.9 gives 12, -3.7 gives -3, and 1e12 gives 2147483647.
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    const int v = static_cast<int>(std::clamp(std::trunc(static_cast<double>(value)), lo, hi));
    if (c.type == UnitType::None) {
        if (c.playerSide)
            PlayerController::SetPercentageIncreasedPlayerHP(v);
        else
            PlayerController::SetPercentageIncreasedEnemyHP(v);
    } else {
        PlayerController::SetBaseHP(c.type, c.playerSide, v);
    }
    // The label shows the whole number that was stored, not the slider's raw position.
    if (Text* t = c.text.get()) t->SetText(ValueText(c, v));
}
