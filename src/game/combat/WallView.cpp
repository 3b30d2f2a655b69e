/*
 * Runs a wall from intact to broken. At battle start an opponent wall collects its troops and
 * fixes them in place; ReduceLife then wears down hp and calls BreakWall at zero. Breaking takes
 * the wall off its side's list, throws the troops, swaps the pieces, raises OnWallBroken and
 * leaves the delayed deaths and debris clean-up to a coroutine.
 */
#include "game/combat/WallView.h"

#include <algorithm>
#include <cmath>

#include "game/combat/BattleController.h"
#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/combat/PlayerWeaponView.h"
#include "game/flow/Controller.h"
#include "game/flow/GlobalData.h"
#include "platform/core/Coroutine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/MeshRenderer.h"

void WallView::Awake() { WallStatus(true); }

void WallView::OnEnable() {
    Listen(BattleController::OnBattleStart, [this] { OnBattaleStart(); });
}

void WallView::WallStatus(bool status) {
    for (auto& o : wallTransforms)
        if (o) o->SetActive(status);
    for (auto& o : brokenWallTransforms)
        if (o) o->SetActive(!status);
    for (auto& o : targetTransforms)
        if (o) o->SetActive(status);
}

// Nothing here checks for troops, so the caller decides that the wall is empty. Only renderers are
// switched off, which leaves the colliders alone.
void WallView::DisableGroundForEmptyWall() {
    if (self || !ground) return;
    for (MeshRenderer* r : ground->GetComponentsInChildren<MeshRenderer>(true)) r->SetEnabled(false);
}

Transform* WallView::GetRandomPointInTarget() const {
    if (targetTransforms.empty()) return nullptr;
    // Relies on the integer range leaving out its upper bound: three points give 0 to 2. The
    // result is also null when the chosen entry no longer exists.
    const auto& r = targetTransforms[static_cast<size_t>(Random::Range(0, static_cast<int>(targetTransforms.size())))];
    return r ? &r->transform() : nullptr;
}

// The troops on an opponent wall stand and swing at whatever comes in range.
void WallView::OnBattaleStart() {
    if (self) return;
    // The list is rebuilt from the children, so entries put there earlier are dropped on an
    // opponent wall; a player wall keeps its list.
    playerViews.clear();
    for (PlayerView* pv : gameObject().GetComponentsInChildren<PlayerView>(true)) playerViews.emplace_back(pv);
    DisableMovement();
}

void WallView::DisableMovement() {
    for (auto& ref : playerViews) {
        PlayerView* u = ref.get();
        if (!u) continue;
        if (PlayerWeaponView* w = u->GetComponentInChildren<PlayerWeaponView>(true)) w->attackType = AttackTypes::LongRange;
        u->SetAgentEnabled(false);
        u->isToMove = false;
    }
}

void WallView::ReduceLife(const PlayerView& pv, int value) {
    // A wall whose hp is infinite or NaN takes no damage at all.
    if (!GlobalData::isInGamePlay || pv.self == self || isBroken || !std::isfinite(hp)) return;
    hp -= static_cast<float>(value);
    if (Controller* c = Controller::self())
        if (BattleController* bc = c->battleController()) bc->ReportActivity();
    // With 100 hp and hits of 70, the first leaves 30 and the second gives -40 and breaks the
    // wall.
    if (hp <= 0.f) BreakWall();
}

void WallView::BreakWall() {
    if (isBroken) return;
    if (Controller* c = Controller::self())
        if (PlayerController* pc = c->playerController()) {
            auto& list = self ? pc->selfWalls : pc->opponentWalls;
            // Also drops entries whose wall is already gone.
            std::erase_if(list, [this](const Ref<WallView>& r) { return !r || r.get() == this; });
        }
    // Set before the troops fall and the event is raised, so a call that comes back into
    // ReduceLife or BreakWall returns at once.
    isBroken = true;
    if (GameObject* g = ground.get()) g->SetActive(false);
    // The troops lose their footing and tumble down with the stones.
    for (auto& ref : playerViews)
        if (PlayerView* u = ref.get(); u && !u->isDead) {
            const float a = Random::Range(0.f, 6.2831853f);
            // A random compass direction with a fixed upward part: the length before normalising
            // is about 1.17, so the vertical share is about 0.51, roughly 31 degrees above level.
            u->Fall(glm::normalize(Vector3(std::cos(a), 0.6f, std::sin(a))), 600.f);
        }
    WallStatus(false);
    Log::Info("wall broken: {}", gameObject().name);
    OnWallBroken.Raise(this);
    StartCoroutine([](Ref<WallView> me) -> Coroutine {
        co_await WaitForSeconds{kTroopDeathDelay};
        WallView* w = me.get();
        if (!w) co_return;
        // Dead is harmless on a troop killed earlier.
        for (auto& ref : w->playerViews)
            if (PlayerView* u = ref.get()) u->Dead();
        // Waits only the remainder, 3.5 - 1.5 = 2 s. The wall may vanish during either wait, so
        // the Ref is tested again after each one.
        co_await WaitForSeconds{kDebrisDelay - kTroopDeathDelay};
        if (!me) co_return;
        // The children are switched off, while the broken piece's own object stays active.
        for (auto& piece : me->brokenWallTransforms)
            if (GameObject* p = piece.get())
                for (Transform* child : p->transform().children()) child->gameObject().SetActive(false);
    }(Ref<WallView>(this)));
}
