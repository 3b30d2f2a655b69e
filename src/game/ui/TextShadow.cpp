/*
 * Copies the source text's content and layout settings onto this object's own text, but of the
 * colour only the alpha, so the shadow keeps its own tint.
 */
#include "game/ui/TextShadow.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

void TextShadow::LateUpdate() { Sync(); }

void TextShadow::Sync() {
    Text* src = source.get();
    Text* own = GetComponent<Text>();
    // A source alpha of 0.5 with opacity 0.6 gives a shadow alpha of 0.3.
    if (!src || !own) return;
    if (own->text != src->text) own->text = src->text;
    own->fontSize = src->fontSize;
    own->fontStyle = src->fontStyle;
    own->alignment = src->alignment;
    own->resizeTextForBestFit = src->resizeTextForBestFit;
    own->resizeTextMinSize = src->resizeTextMinSize;
    own->resizeTextMaxSize = src->resizeTextMaxSize;
    // A sibling of its source: hidden whenever the source is.
    own->color.a = src->isActiveAndEnabled() ? src->color.a * opacity : 0.f;
}
