#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

// The graphics switch: the full look or the low setting for slow devices
// (no rim light, a smaller shadow map with hard edges, fewer ground details).
// In the store under "key_graphics" (0 or absent full, 1 low), read when the
// manager is created and given to the render system then and on every
// toggle. The command line's --low-graphics starts a run on the low setting
// whatever the store says, without storing it.
class GraphicsManager : public Component {
public:
    static constexpr const char* KEY_GRAPHICS = "key_graphics";
    static constexpr int GRAPHICS_FULL_STATE = 0;
    static constexpr int GRAPHICS_LOW_STATE = 1;

    static GraphicsManager* Instance() { return s_instance.get(); }
    // True: the low setting.
    static inline Event<bool> OnGraphicsToggled;
    static inline bool isLow = false;
    // Set before the scene loads (--low-graphics).
    static inline bool startLow = false;

    void Awake() override;
    void ToggleGraphics();
    // The stored switch.
    static bool IsLowStored();

private:
    void Apply();
    static inline Ref<GraphicsManager> s_instance;
};
