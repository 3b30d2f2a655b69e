/*
 * Switches between the phase panels by trigger hash, fading the old panel out while the new one
 * fades in. SetTrigger picks the pair, Hide deactivates the old panel when its fade ends, and Show
 * undoes whatever Hide left on a panel. Both work through a CanvasGroup that is added on first
 * use. The tweens use unscaled time, so they still run when the game's time scale is zero.
 */
#include "game/ui/UICanvasAnimator.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UITween.h"

namespace {
CanvasGroup& GroupOf(GameObject& panel) {
    auto* g = panel.GetComponent<CanvasGroup>();
    return g ? *g : panel.AddComponent<CanvasGroup>();
}
}  // namespace

int UICanvasAnimator::Hash(std::string_view triggerName) { return Animator::StringToHash(triggerName); }

// An unknown hash leaves both pointers null and changes nothing. If both phases share one panel it
// is not hidden, but it still fades in afresh.
void UICanvasAnimator::SetTrigger(int triggerHash) {
    GameObject* from = nullptr;
    GameObject* to = nullptr;
    if (triggerHash == Hash("PreGame")) {
        from = menu.get();
        to = preGame.get();
    } else if (triggerHash == Hash("InGame")) {
        from = preGame.get();
        to = inGame.get();
    } else if (triggerHash == Hash("GameOver")) {
        from = inGame.get();
        to = gameOver.get();
    }
    if (from && from != to) Hide(*from);
    if (to) Show(*to);
}

void UICanvasAnimator::Show(GameObject& panel) {
    CanvasGroup& g = GroupOf(panel);
    TweenSystem& tweens = TweenSystem::Of(gameObject());
    // A fade-out still running on this panel would keep lowering its alpha and switch it off at
    // the end.
    tweens.Kill(&g);
    // Alpha drops to 0 before the panel is activated, so it cannot flash at full strength.
    g.SetAlpha(0.f);
    g.SetInteractable(true);
    g.SetBlocksRaycasts(true);
    panel.SetActive(true);
    UITween::Fade(g, 1.f, fadeIn).SetEase(Ease::OutQuad).SetUpdate(TweenUpdate::Unscaled);
    Transform& t = panel.transform();
    tweens.Kill(&t);
    t.SetLocalScale(Vector3(1.04f, 1.04f, 1.f));
    tweens.Scale(t, Vector3(1.f), fadeIn).SetEase(Ease::OutQuad).SetUpdate(TweenUpdate::Unscaled);
}

void UICanvasAnimator::Hide(GameObject& panel) {
    if (!panel.activeSelf()) return;
    CanvasGroup& g = GroupOf(panel);
    TweenSystem& tweens = TweenSystem::Of(gameObject());
    tweens.Kill(&g);
    // Leaving panels take no more taps.
    g.SetInteractable(false);
    g.SetBlocksRaycasts(false);
    // The panel may be destroyed during the fade, so the completion goes through a Ref.
    Ref<GameObject> ref(&panel);
    UITween::Fade(g, 0.f, fadeOut).SetUpdate(TweenUpdate::Unscaled).OnComplete([ref] {
        if (GameObject* p = ref.get()) p->SetActive(false);
    });
}
