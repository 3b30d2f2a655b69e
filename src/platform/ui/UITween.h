#pragma once
#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

// Tweens of UI values through the engine's TweenSystem. Each targets the
// component (TweenSystem::Kill(&component) stops it) and ends silently when
// the component's object is destroyed. Scale tweens use the Transform
// directly (TweenSystem::Scale), since UI scale is the Transform's.
namespace UITween {
Tween Fade(Graphic& g, float endAlpha, float duration);
Tween Fade(CanvasGroup& g, float endAlpha, float duration);
Tween Colour(Graphic& g, Color end, float duration);
Tween Fill(Image& image, float endAmount, float duration);
Tween AnchorPos(RectTransform& rt, Vector2 end, float duration);
Tween AnchorPosX(RectTransform& rt, float endX, float duration);
Tween AnchorPosY(RectTransform& rt, float endY, float duration);
}  // namespace UITween
