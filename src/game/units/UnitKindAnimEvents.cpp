#include "game/units/RangedAnimEvents.h"

#include "game/units/ArrowView.h"
#include "game/units/PlayerCatapultView.h"
#include "game/units/PlayerMagicStickView.h"
#include "game/units/PlayerPoisonView.h"
#include "game/units/PlayerSpearView.h"
#include "game/units/PlayerStonerView.h"

void RangedAnimEvents::Awake() {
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
    RegisterMessage("ThrowTheSpear", [this] {
        if (playerSpearView && !playerSpearView->eventsMuted()) playerSpearView->ShootSpear();
    });
    RegisterMessage("ReloadTheSpear", [this] {
        if (playerSpearView && !playerSpearView->eventsMuted()) playerSpearView->ReloadSpear();
    });
}
