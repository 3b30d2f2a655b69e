/*
 * Cancels the parent's rotation each frame; a balloon without a parent is left alone.
 */
#include "game/units/BalloonView.h"

#include "platform/core/GameObject.h"

void BalloonView::Update() {
    if (Transform* parent = transform().parent()) transform().SetLocalRotation(glm::inverse(parent->rotation()));
}
