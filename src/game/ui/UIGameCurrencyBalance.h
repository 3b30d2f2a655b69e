#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class Text;

// The coin counter. A new balance counts up (or down) on screen over a
// moment so the eye catches it; a failed coin purchase shakes it.
class UIGameCurrencyBalance : public Component {
public:
    Ref<Text> currencyText;
    float countSeconds = 0.8f;

    void OnEnable() override;
    void Start() override;
    void Update() override;

    void UpdateCurrency();
    // Shows the balance at once.
    void ManualUpdateCurrency();
    void ShakeCurrency();

    int shownBalance() const { return static_cast<int>(m_shown + 0.5f); }
    int targetBalance() const { return m_target; }

private:
    void Show();
    float m_shown = 0.f, m_from = 0.f, m_t = 1.f;
    int m_target = 0;
};
