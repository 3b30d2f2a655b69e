/*
 * Drives the settings popup: its opening and closing animation, its three switches and their
 * labels. Open and Close animate the backdrop and the box separately, and m_IsButtonPressed blocks
 * the close button while either runs. A switch handler only tells its manager to toggle; the
 * manager's event then leads to Refresh, which redraws all three rows from the managers' state.
 * The screen therefore keeps no copy of the settings itself.
 */
#include "game/ui/UISettings.h"

#include "game/services/GraphicsManager.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrationManager.h"
#include "game/ui/UIFactory.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UITween.h"

void UISettings::Awake() {
    if (versionText) versionText->text = std::string("Version: ") + Application::version;
    // Starts the backdrop towards transparent, so that Open has something to fade in from.
    if (CanvasGroup* g = panelImage.get()) UITween::Fade(*g, 0.f, 0.1f);
}

void UISettings::OnEnable() {
    // Locked from activation until Open has finished. Enabling the object without calling Open
    // leaves the close button without effect.
    m_IsButtonPressed = true;
    if (closeButton) Listen(closeButton->onClick, [this] { CloseButtonAction(); });
    if (soundToggleButton) Listen(soundToggleButton->onClick, [this] { ToggleSound(); });
    if (vibrationToggleButton) Listen(vibrationToggleButton->onClick, [this] { ToggleVibration(); });
    Listen(SoundManager::OnSoundToggled, [this](bool) { Refresh(); });
    Listen(VibrationManager::OnVibrationToggled, [this](bool) { Refresh(); });
    if (graphicsToggleButton) Listen(graphicsToggleButton->onClick, [this] { ToggleGraphics(); });
    Listen(GraphicsManager::OnGraphicsToggled, [this](bool) { Refresh(); });
    Refresh();
}

void UISettings::Open() {
    TweenSystem& tweens = TweenSystem::Of(gameObject());
    if (CanvasGroup* g = panelImage.get()) {
        // The fade started in Awake may still be running when Open follows right after activation;
        // left alive, it would pull the backdrop back towards 0.
        tweens.Kill(g);
        UITween::Fade(*g, 1.f, 0.2f);
    }
    RectTransform* box = popupBoxRect.get();
    // Without a box there is no animation whose end could release the lock, so it is released
    // here.
    if (!box) {
        m_IsButtonPressed = false;
        return;
    }
    Transform& t = box->transform();
    tweens.Kill(&t);
    // The box grows from nothing to 1.2 and settles at 1, each leg taking 0.25 s, so the close
    // button answers after about half a second. Z stays at 1 while x and y start from 0.
    t.SetLocalScale(Vector3(0.f, 0.f, 1.f));
    Ref<UISettings> self(this);
    Ref<RectTransform> boxRef(box);
    // The callbacks run later, when the screen or the box may be gone, so they hold Refs and test
    // them before use.
    tweens.Scale(t, Vector3(1.2f, 1.2f, 1.f), 0.25f).OnComplete([self, boxRef] {
        if (!self || !boxRef) return;
        TweenSystem::Of(self->gameObject())
            .Scale(boxRef->transform(), Vector3(1.f), 0.25f)
            .OnComplete([self] {
                if (self) self->m_IsButtonPressed = false;
            });
    });
}

void UISettings::Close() {
    TweenSystem& tweens = TweenSystem::Of(gameObject());
    if (CanvasGroup* g = panelImage.get()) {
        tweens.Kill(g);
        UITween::Fade(*g, 0.f, 0.2f);
    }
    Ref<UISettings> self(this);
    // Shared by the animated and the immediate way out. Deactivating comes last, and the next
    // activation goes through OnEnable, which locks the button again.
    auto finish = [self] {
        if (!self) return;
        self->m_IsButtonPressed = false;
        self->gameObject().SetActive(false);
    };
    RectTransform* box = popupBoxRect.get();
    if (!box) {
        finish();
        return;
    }
    Ref<RectTransform> boxRef(box);
    tweens.Kill(&box->transform());
    // The opening in reverse: a swell to 1.2, then down to nothing, with the object switched off
    // only after the second leg.
    tweens.Scale(box->transform(), Vector3(1.2f, 1.2f, 1.f), 0.25f).OnComplete([self, boxRef, finish] {
        if (!self || !boxRef) return;
        TweenSystem::Of(self->gameObject())
            .Scale(boxRef->transform(), Vector3(0.f, 0.f, 1.f), 0.25f)
            .OnComplete(finish);
    });
}

void UISettings::CloseButtonAction() {
    if (m_IsButtonPressed) return;
    m_IsButtonPressed = true;
    SoundManager::PlayButtonSound();
    Close();
}

void UISettings::ToggleSound() {
    if (SoundManager* m = SoundManager::Instance()) m->ToggleSound();
    // The click is requested after the switch, so it is played under the new setting.
    SoundManager::PlayButtonSound();
}

void UISettings::ToggleVibration() {
    if (VibrationManager* m = VibrationManager::Instance()) m->ToggleVibration();
    VibrationManager::HapticLight();
}

void UISettings::ToggleGraphics() {
    if (GraphicsManager* m = GraphicsManager::Instance()) m->ToggleGraphics();
    SoundManager::PlayButtonSound();
}

void UISettings::Refresh() {
    // The live manager's value wins; the static query stands in while no instance exists, so the
    // rows can be drawn either way.
    const bool sound = SoundManager::Instance() ? SoundManager::Instance()->isSoundOn : SoundManager::IsSoundOn();
    const bool vib =
        VibrationManager::Instance() ? VibrationManager::Instance()->isVibrationOn : VibrationManager::IsVibrationOn();
    SpriteLibrary* sprites = nullptr;
    if (UISystem* ui = UISystem::Of(gameObject())) sprites = &ui->sprites();
    // Fills one row. Label, icon and button are each optional, and a missing one does not stop the
    // others from being updated.
    auto show = [sprites](const Ref<Button>& b, const Ref<Text>& label, const Ref<Image>& icon, bool on,
                          const char* what, const char* onIcon, const char* offIcon) {
        if (label) label->text = std::string(what) + (on ? ": On" : ": Off");
        if (icon && sprites) icon->sprite = sprites->Icon(on ? onIcon : offIcon);
        if (Button* btn = b.get())
            if (auto* face = dynamic_cast<Image*>(btn->targetGraphic.get()))
                face->color = on ? UIColors::good : UIColors::secondary;
    };
    show(soundToggleButton, soundText, soundIcon, sound, "Sound", "sound_on", "sound_off");
    // Both states use the same icon name, so only the text and the colour tell them apart.
    show(vibrationToggleButton, vibrationText, vibrationIcon, vib, "Vibration", "vibration", "vibration");
    // Green for the full look; the low setting is the neutral choice, not a fault.
    const bool full = !(GraphicsManager::Instance() ? GraphicsManager::isLow : GraphicsManager::IsLowStored());
    show(graphicsToggleButton, graphicsText, graphicsIcon, full, "Graphics", "camera", "camera");
    // Has to follow show, which has just written "Graphics: On" or "Graphics: Off" into the same
    // label.
    if (graphicsText) graphicsText->text = full ? "Graphics: Full" : "Graphics: Low";
}
