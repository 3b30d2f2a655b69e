#pragma once
#include "platform/core/Component.h"

// Keeps its object across scene loads; a second copy (built again by the next
// scene) removes itself, so the first one and its children stay in charge.
class DontDestroy : public Component {
public:
    void Awake() override;
    static DontDestroy* instance() { return s_instance.get(); }

private:
    static inline Ref<DontDestroy> s_instance;
};
