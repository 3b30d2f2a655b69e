#pragma once
#include "platform/core/Component.h"

class AudioSource;

// A one-shot sound object: plays its source when enabled (if sound is on)
// and switches its object off once the source has stopped.
class Sound : public Component {
public:
    Ref<AudioSource> source;

    void OnEnable() override;
    void Update() override;
};
