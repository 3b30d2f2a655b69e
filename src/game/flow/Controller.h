#pragma once
#include "platform/core/Component.h"

class GameController;

// The registry: one per scene. On creation it finds the scene's controllers
// and hands them out through Controller::self(); a registry destroyed by the
// previous scene counts as none, so each new scene's registry takes over.
// Every controller is expected exactly once per scene; a missing one leaves
// its reference empty.
class Controller : public Component {
public:
    static Controller* self() { return s_self.get(); }

    // Read-only for everyone else; SetReferences fills them.
    GameController* gameController() const { return m_gameController.get(); }

    int fps = 60;

    void Awake() override;
    // Finds each controller among the scene's components, in registry order.
    void SetReferences();
    void SetFPS();
    void DisableMultiTouch();

private:
    static inline Ref<Controller> s_self;
    Ref<GameController> m_gameController;
};
