#include "game/combat/PlayerController.h"

#include "platform/render/Material.h"

void PlayerController::Awake() {
    // The scene may author its own; these are the game's two side colours.
    if (!selfPlayerMaterial) selfPlayerMaterial = Material::Create(Color(0.23f, 0.45f, 0.9f));
    if (!opponentPlayerMaterial) opponentPlayerMaterial = Material::Create(Color(0.85f, 0.21f, 0.21f));
}
