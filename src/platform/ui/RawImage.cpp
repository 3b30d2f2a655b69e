/*
 * Draws one texture as a single quad over the element's rect.
 */
#include "platform/ui/RawImage.h"

#include "platform/ui/UIGeometry.h"

void RawImage::Populate(UIGeometry& out, const UIDrawInfo& info) { out.Rect(info.screenRect, uvRect, info.color, texture); }
