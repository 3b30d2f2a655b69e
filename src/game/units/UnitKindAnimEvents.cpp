/*
 * Connects named animation events to the components that carry them out. Awake registers one
 * handler per event name, and each handler looks up its component only when the event arrives,
 * doing nothing if the reference is empty. One component type can thus serve many unit kinds, and
 * its references may be filled in after Awake. The second component does the same for the boar's
 * own animator, passing its events to the rider.
 */
#include "game/units/UnitKindAnimEvents.h"

#include "game/combat/PlayerBerserkerView.h"
#include "game/combat/PlayerView.h"
#include "game/units/ArrowView.h"
#include "game/units/BoarRiderView.h"
#include "game/units/PlayerBoarRiderView.h"
#include "game/units/PlayerBombCarrierView.h"
#include "platform/ragdoll/Puppet.h"
#include "game/units/PlayerCatapultView.h"
#include "game/units/PlayerMagicStickView.h"
#include "game/units/PlayerPoisonView.h"
#include "game/units/PlayerSpearView.h"
#include "game/units/PlayerStonerView.h"

void UnitKindAnimEvents::Awake() {
    // The name is the key by which an event finds its handler, so these strings, unusual spellings
    // included, have to match the names used in the clips. Stoner and catapult share the two stone
    // events; if both were set, the stoner would win.
    RegisterMessage("ShootStone", [this] {
        if (playerStonerView)
            playerStonerView->Shoot();
        else if (playerCatapultView)
            playerCatapultView->Shoot();
    });
    RegisterMessage("ReloadStone", [this] {
        if (playerStonerView)
            playerStonerView->Load();
        else if (playerCatapultView)
            playerCatapultView->Load();
    });
    RegisterMessage("MagicStick", [this] {
        if (playerMagicStickView) playerMagicStickView->MagicStick();
    });
    // This pair moves the middle of the bow string between the hand and its other position, so the
    // clip decides when the string is drawn.
    RegisterMessage("SetMiddleLineToHand", [this] {
        if (arrowView) arrowView->SetMiddleLine(true);
    });
    RegisterMessage("SetMiddleLineToArrow", [this] {
        if (arrowView) arrowView->SetMiddleLine(false);
    });
    RegisterMessage("ShootBow", [this] {
        if (arrowView) arrowView->Shoot();
    });
    RegisterMessage("ReloadBow", [this] {
        if (arrowView) arrowView->LoadBow();
    });
    RegisterMessage("ReloadPoison", [this] {
        if (playerPoisonView) playerPoisonView->Load();
    });
    RegisterMessage("LeftPoisionShoot", [this] {
        if (playerPoisonView) playerPoisonView->ShootLeft();
    });
    RegisterMessage("RightPoisionShoot", [this] {
        if (playerPoisonView) playerPoisonView->ShootRight();
    });
    // Spear events are dropped while the spear component mutes them, so a clip that is still
    // playing can neither throw nor reload.
    RegisterMessage("ThrowTheSpear", [this] {
        if (playerSpearView && !playerSpearView->eventsMuted()) playerSpearView->ShootSpear();
    });
    RegisterMessage("ReloadTheSpear", [this] {
        if (playerSpearView && !playerSpearView->eventsMuted()) playerSpearView->ReloadSpear();
    });
    RegisterMessage("SetToHitting", [this] {
        if (playerBerserkerView) playerBerserkerView->RotateAxe();
    });
    RegisterMessage("ReadyBombCarrier", [this] {
        if (playerBombCarrierView) playerBombCarrierView->MoveBombTo(true);
    });
    RegisterMessage("ResetBombCarrierStick", [this] {
        if (playerBombCarrierView) playerBombCarrierView->MoveBombTo(false);
    });
    // The strike switches the puppet's internal collisions on, and BoarRiderReadyToHit below ends
    // that phase.
    RegisterMessage("BoarRiderAttack", [this] { InternalCollisions(true); });
    RegisterMessage("BoarRiderReadyToHit", [this] {
        // With turnOffInternalCollision cleared, the collisions switched on by the strike stay on
        // afterwards.
        if (turnOffInternalCollision) InternalCollisions(false);
        if (PlayerView* pv = playerView.get()) {
            // Cleared before ReadyToHit, so that call already sees the unit as no longer hitting.
            pv->isHitting = false;
            pv->ReadyToHit();
        }
    });
}

// Does nothing for units marked isNewSystem or for those without a puppet.
void UnitKindAnimEvents::InternalCollisions(bool on) {
    PlayerView* pv = playerView.get();
    if (!pv || pv->isNewSystem) return;
    if (Puppet* p = pv->puppetMaster.get()) p->SetInternalCollisions(on);
}

// Each event goes to the rider, which owns the attack; the boar's object keeps no attack state
// itself.
void AnimationEvents::Awake() {
    RegisterMessage("BoarAttackStart", [this] {
        if (riderView) riderView->BoarAttackStart();
    });
    RegisterMessage("HitNow", [this] {
        // The hit itself belongs to the reach volume, which is found through the rider, so both
        // references have to be set.
        if (riderView && riderView->boarRiderView) riderView->boarRiderView->HitNow();
    });
    RegisterMessage("BoarAttackDone", [this] {
        if (riderView) riderView->BoarAttackDone();
    });
}
