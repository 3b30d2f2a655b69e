/*
 * Keeps an arrow loaded on a unit's bow, redraws the bowstring every frame and lets the arrow go
 * on a shot. LoadBow takes an arrow from the pool and stores it in currentArrow; Shoot and OnDead
 * then act on it only while it still belongs to this unit. The middle of the string follows
 * middleLine, which Start, Shoot and SetMiddleLine switch.
 */
#include "game/units/ArrowView.h"

#include "game/combat/PlayerView.h"
#include "game/units/ArrowColliderView.h"
#include "game/services/SoundManager.h"
#include "game/units/PoolController.h"
#include "platform/core/GameObject.h"
#include "platform/render/LineRenderer.h"

void ArrowView::Awake() {
    if (!playerView) playerView = GetComponent<PlayerView>();
    RegisterMessage("OnDead", [this] { OnDead(); });
}

void ArrowView::Start() {
    middleLine = rightHandTransform;
    if (PoolController* pools = PoolController::Instance()) pools->Reserve(PoolController::Arrow, 3);
    LoadBow();
}

void ArrowView::LoadBow() {
    PlayerView* pv = playerView.get();
    PoolController* pools = PoolController::Instance();
    if (!pv || !pools || !arrowHolder) return;
    // Archer is the one type that gets the plain arrow; every other unit type with this component
    // gets a balloon arrow.
    const auto kind = pv->unitType == UnitType::Archer ? PoolController::Arrow : PoolController::BalloonArrow;
    // A failed spawn leaves currentArrow on the previous arrow, so Shoot and OnDead check who owns
    // it before they use it.
    GameObject* o = pools->Spawn(kind, &arrowHolder->transform());
    if (!o) return;  // a dry pool: this shot is skipped
    currentArrow = o->GetComponent<ArrowColliderView>();
    currentArrow->playerView = pv;
    // A pooled arrow may still carry the pose of its last use, so it is set back to sit exactly on
    // the holder.
    o->transform().SetLocalPosition(Vector3(0.f));
    o->transform().SetLocalRotation(Quat::identity);
    o->transform().SetLocalScale(Vector3(1.f));
    currentArrow->AssignColor();
}

void ArrowView::Update() {
    LineRenderer* line = lineRenderer.get();
    PlayerView* pv = playerView.get();
    if (!line || !pv) return;
    if (pv->isDead) {
        line->SetEnabled(false);
        return;
    }
    // With no middleLine the string falls back to its rest point, index 1.
    GameObject* mid = middleLine ? middleLine.get() : lineTransforms[1].get();
    if (!lineTransforms[0] || !lineTransforms[2] || !mid) return;
    line->SetPositionCount(3);
    line->SetPosition(0, lineTransforms[0]->transform().position());
    line->SetPosition(1, mid->transform().position());
    line->SetPosition(2, lineTransforms[2]->transform().position());
}

void ArrowView::Shoot() {
    middleLine = rightHandTransform;
    PlayerView* pv = playerView.get();
    ArrowColliderView* arrow = currentArrow.get();
    // Only the arrow still on this bow: a returned one may be another unit's by now.
    if (pv && arrow && arrow->IsHeldBy(*pv)) arrow->Shoot(*pv);
    // The bow sounds on every release, even when there is no arrow left on it.
    if (pv)
        SoundManager::PlaySound(pv->gameObject(), SoundManager::Sfx::Arrow);
    else
        SoundManager::PlaySound(SoundManager::Sfx::Arrow);
}

void ArrowView::SetMiddleLine(bool toHand) { middleLine = toHand ? rightHandTransform : lineTransforms[1]; }

void ArrowView::OnDead() {
    PlayerView* pv = playerView.get();
    ArrowColliderView* arrow = currentArrow.get();
    if (pv && arrow && arrow->playerView.get() == pv) arrow->Deactive(0.f);
}
