#pragma once
#include "platform/render/DrawList2D.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UITexture.h"

// Draws a renderer texture by id (a render texture, a video frame) over the rect.
class RawImage : public Graphic {
public:
    TextureId texture = 0;
    UVRect uvRect;

    void SetTexture(TextureId id) { texture = id; }
    void Populate(UIGeometry& out, const UIDrawInfo& info) override;
};
