/*
 * Turns named messages into the state of a unit's swing. Awake binds each name to a handler, so
 * the strings must match the sender's exactly. In a swing, SetToHitting opens the window in which
 * isHitting is true, and SetToNotHitting closes it and readies the next blow. The shield messages
 * are passed straight on.
 */
#include "game/combat/PlayerAnimEvent.h"

#include "game/combat/PlayerSamuraiView.h"
#include "game/combat/PlayerShieldView.h"
#include "game/combat/PlayerView.h"
#include "platform/core/GameObject.h"
#include "platform/ragdoll/Puppet.h"

void PlayerAnimEvent::Awake() {
    RegisterMessage("WeaponHoldingPos", [this] { WeaponHoldingPos(); });
    RegisterMessage("SetToHitting", [this] { SetToHitting(); });
    RegisterMessage("SetToNotHitting", [this] { SetToNotHitting(); });
    RegisterMessage("SetShieldToHolder", [this] { SetShieldToHolder(); });
    RegisterMessage("SetShieldToHand", [this] { SetShieldToHand(); });
}

void PlayerAnimEvent::InternalCollisions(bool on) {
    PlayerView* pv = playerView.get();
    // Units on the new system have their puppet left alone here.
    if (!pv || pv->isNewSystem) return;
    if (Puppet* p = pv->puppetMaster.get()) p->SetInternalCollisions(on);
}

void PlayerAnimEvent::WeaponHoldingPos() {
    if (PlayerView* pv = playerView.get()) pv->weaponHoldingPosition = true;
}

void PlayerAnimEvent::SetToHitting() {
    PlayerView* pv = playerView.get();
    // A dead unit's clip may still play out: no blow from it.
    if (!pv || pv->isDead) return;
    pv->weaponHoldingPosition = false;
    InternalCollisions(true);
    pv->isHitting = true;
    if (PlayerSamuraiView* s = playerSamuraiView.get()) s->RotateKatana();
}

void PlayerAnimEvent::SetToNotHitting() {
    PlayerView* pv = playerView.get();
    if (!pv) return;
    if (turnOffInternalCollision) InternalCollisions(false);
    // Cleared before the death check, so a unit that dies in mid-swing does not stay in the
    // hitting state.
    pv->isHitting = false;
    if (pv->isDead) return;
    // The agent waits at the body, not where it walked off to during the swing.
    pv->BringAgentToBody();
    pv->ReadyToHit();
}

void PlayerAnimEvent::SetShieldToHolder() {
    if (PlayerShieldView* s = playerShieldView.get()) s->SetShieldToHolder();
}

void PlayerAnimEvent::SetShieldToHand() {
    if (PlayerShieldView* s = playerShieldView.get()) s->SetShieldToHand();
}
