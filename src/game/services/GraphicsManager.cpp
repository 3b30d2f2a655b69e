/*
 * Turns the stored or command-line graphics choice into a render look, when the first manager
 * awakes and again on each toggle. Both paths write the static isLow before Apply reads it.
 */
#include "game/services/GraphicsManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/PersistentStore.h"

void GraphicsManager::Awake() {
    if (s_instance) return;
    s_instance = Ref<GraphicsManager>(this);
    isLow = startLow || IsLowStored();
    Apply();
}

bool GraphicsManager::IsLowStored() { return Prefs::GetInt(KEY_GRAPHICS, GRAPHICS_FULL_STATE) == GRAPHICS_LOW_STATE; }

void GraphicsManager::ToggleGraphics() {
    // The flip starts from the live value, not the stored one: after a --low-graphics start the
    // first toggle stores 0, full.
    isLow = !isLow;
    Prefs::SetInt(KEY_GRAPHICS, isLow ? GRAPHICS_LOW_STATE : GRAPHICS_FULL_STATE);
    Apply();
    OnGraphicsToggled.Raise(isLow);
}

void GraphicsManager::Apply() {
    Engine* engine = scene().engine();
    if (RenderSystem* render = engine ? engine->GetSystem<RenderSystem>() : nullptr)
        render->SetLook(isLow ? RenderSystem::Look::Low() : RenderSystem::Look::High());
}
