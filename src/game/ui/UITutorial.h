#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

// The three hints of the first level: how to draw, where Go is, and a
// battle hint that nothing shows yet.
class UITutorial : public Component {
public:
    Ref<GameObject> step1Tutorial;
    Ref<GameObject> step2Tutorial;
    Ref<GameObject> step3Tutorial;

    void Awake() override;
    void OnEnable() override;

    void PreGameTutorialStatus(int step, bool status);
    void InGameTutorialStatus(bool status);

private:
};
