#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Text;

// A darker copy drawn just under a text so it reads over any background; it
// follows the source's content, size and fade every frame.
class TextShadow : public Component {
public:
    Ref<Text> source;
    float opacity = 0.6f;

    void LateUpdate() override;
    void Sync();
};
