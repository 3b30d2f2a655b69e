/*
 * Turns the pointer into strokes and strokes into units while the pre-game stage runs. Update
 * feeds samples to Draw, which marks a grid cell, charges ink to the current button and the level,
 * and calls Spawn when the stroke's cap is reached; a lift calls Spawn too. Spawn hands points and
 * cells to PlayerController, clears the stroke and selects the current button again, which reads
 * its remaining ink as the next cap. startDrawing says that a stroke may begin, isDown that one is
 * in progress. The two feedback coroutines share one slot, so starting one stops the other.
 */
#include "game/draw/DrawController.h"

#include <algorithm>

#include "game/combat/BattleController.h"
#include "game/combat/PlayerController.h"
#include "game/draw/DeployButtonView.h"
#include "game/draw/DeployController.h"
#include "game/draw/SpawnGrid.h"
#include "game/flow/AddressableController.h"
#include "game/flow/Controller.h"
#include "game/flow/GlobalData.h"
#include "game/flow/LevelController.h"
#include "game/flow/Wait.h"
#include "game/level/CastleSpawnIgnoreArea.h"
#include "game/services/VibrationManager.h"
#include "game/ui/UIController.h"
#include "game/ui/UIPreGame.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/EventSystem.h"

namespace {
// Null whenever any link of the chain is missing. The coroutines call it again after each wait
// instead of keeping a pointer.
UIPreGame* Hud() {
    Controller* c = Controller::self();
    UIController* ui = c ? c->uiController() : nullptr;
    return ui ? ui->preGameUI.get() : nullptr;
}
}  // namespace

void DrawController::Start() {
    if (Controller* c = Controller::self()) deployController = Ref<DeployController>(c->deployController());
    SetGlobalVideoOffer(false);
    RedrawLine();
}

void DrawController::OnEnable() {
    // Disarms drawing when the battle begins, so samples stop at once.
    Listen(BattleController::OnBattleStart, [this] { startDrawing = false; });
}

void DrawController::OnDisable() { StopFeedback(); }

void DrawController::Update() {
    // Outside the pre-game stage no input is read. Hiding the offer on each frame is cheap, as
    // SetGlobalVideoOffer returns when nothing changes.
    if (!GlobalData::isInPreGame) {
        SetGlobalVideoOffer(false);
        return;
    }
    const bool down = Input::GetMouseButtonDown(0);
    const bool up = Input::GetMouseButtonUp(0);
    const EventSystem* events = EventSystem::Of(gameObject());
    const bool overUI = events && events->IsPointerOverGameObject();

    // The global offer follows the level total.
    if (!isToShowVideoOfferPerUnit) {
        // At 25 used of 25 the offer appears; a reward makes it 25 of 28 and the second branch
        // hides it. When the level is full but drawing is not armed, neither branch runs and the
        // offer stays as it is.
        if (startDrawing && totalInkUsed >= totalAvailableInk)
            SetGlobalVideoOffer(true);
        else if (totalInkUsed < totalAvailableInk)
            SetGlobalVideoOffer(false);
    }

    // Touch-downs and samples over the UI never draw.
    if (!overUI) {
        if (down) {
            OnDrawHereTextStatus.Raise(false);
            if (totalInkUsed >= totalAvailableInk) StartUnitFull();
            // When both conditions hold, this call stops the routine started just above, so the
            // button's pulse replaces the message.
            if (currentUnitMaxInk == 0) StartEmptyButton();
        }
        if (startDrawing) {
            if (down) {
                OnTutorialHint.Raise(1, false);
                // Drops leftover points before the new stroke begins, so the line and the spacing
                // test don't start from an old one.
                Clear();
                isDown = true;
            }
            // The lift frame samples too, so a stroke ends where the finger left.
            if (isDown) Draw();
        }
    }
    // A lift ends the stroke wherever it happens, over the UI too: otherwise
    // its ink would be spent and its cells taken with no unit on them.
    if (up && isDown) Spawn();
}

void DrawController::SelectCurrentDeployButtonAndDraw(DeployButtonView* deployButtonView, bool status) {
    if (!deployButtonView) return;
    if (status) {
        Controller* c = Controller::self();
        AddressableController* addr = c ? c->addressableController() : nullptr;
        // Checked before arming, so no ink is spent on a unit that can't be created. The button
        // still becomes the current one.
        if (!addr || !addr->GetPlayerPrefab(deployButtonView->index)) {
            Log::Error("deploy button {} ({}): no unit template loaded for index {}; drawing stays off",
                       deployButtonView->gameObject().name, UnitTypeName(deployButtonView->unitType),
                       deployButtonView->index);
            status = false;
        }
    }
    startDrawing = status;
    selectedIndex = deployButtonView->index;
    if (DeployController* dc = deployController.get()) dc->currentDeployButton = Ref<DeployButtonView>(deployButtonView);
    // A copy that stays fixed while Draw spends the button's ink: with 5 left, the stroke may
    // reach 5 points. Whoever changes the ink between strokes has to select the button again, as
    // Spawn and AddRewardInk do.
    currentUnitMaxInk = deployButtonView->currentInk;
}

void DrawController::SetTotalInkUsed(int count, bool isToReplace) {
    // Raised before the total changes, so a listener that reads totalInkUsed during the event
    // still sees the old value.
    OnInkChanged.Raise(isToReplace);
    totalInkUsed = isToReplace ? count : totalInkUsed + count;
    // Runs after the assignment because each button derives its remaining ink from the new total.
    if (DeployController* dc = deployController.get())
        for (auto& ref : dc->deployButtons)
            if (DeployButtonView* b = ref.get()) b->SetCurrentInk(isToReplace);
}

void DrawController::UpdateTotalInkFill() {
    // A total of 0 gives an empty bar instead of a division by zero; 12 of 25 gives 0.48.
    const float fill = totalAvailableInk > 0 ? static_cast<float>(totalInkUsed) / static_cast<float>(totalAvailableInk)
                                             : 0.f;
    OnInkFillChanged.Raise(std::clamp(fill, 0.f, 1.f));
}

Vector3 DrawController::GetPosition() const { return GroundPointAt(Vector2(Input::mousePosition())); }

Vector3 DrawController::GroundPointAt(Vector2 screen) const {
    // The spectator camera takes over from the main one when the battle
    // camera offers it; during the drawing stage the main camera draws.
    Camera* cam = Camera::main(scene());
    // Without a camera this origin goes through the clamps below and comes out at z = -12 with the
    // default bounds.
    Vector3 p(0.f);
    if (cam) {
        const Vector3 camPos = cam->transform().position();
        // This point serves twice: it gives the ray its direction, and it is the result when the
        // ray hits nothing.
        const Vector3 aim = cam->ScreenToWorldPoint(screen.x, screen.y, zOffset);
        Vector3 dir = aim - camPos;
        const float len = glm::length(dir);
        dir = len > 1e-5f ? dir / len : Vector3(0.f);
        RaycastHit hit;
        PhysicsWorld* world = scene().engine() ? scene().engine()->GetSystem<PhysicsWorld>() : nullptr;
        if (world && len > 1e-5f && world->Raycast(camPos, dir, hit, maxDistance, groundLayer) && hit.collider) {
            p = hit.point;
            const GameObject& g = hit.collider->gameObject();
            if (g.CompareTag(CASTLE_SPAWN_POINT_TAG)) {
                // A castle point keeps its own height up to the limit, so 15 becomes 12, while
                // ordinary ground below is flattened to 0.
                p.y = std::min(p.y, kCastleMaxHeight);
            } else if (g.CompareTag(CASTLE_IGNORE_SPAWN_POINT_TAG)) {
                if (const auto* area = g.GetComponent<CastleSpawnIgnoreArea>()) p = area->GetTransferedSpawnPoint(p);
            } else {
                p.y = 0.f;
            }
        } else {
            p = aim;
        }
    }
    float minX = minXToDraw, minZ = minZToDraw, maxZ = maxZToDraw;
    if (GlobalData::isInPlayerCastleLevel) {
        minZ = -12.f;
        maxZ = -51.f;
        minX = 15.5f;
    }
    p.x = std::clamp(p.x, -minX, minX);
    // Both z bounds are negative, so maxZ is the lower one: by default -50 becomes -45 and -5
    // becomes -12. Exchanging them would break std::clamp's rule that low may not exceed high. A
    // finger outside the area therefore draws along its edge.
    p.z = std::clamp(p.z, maxZ, minZ);
    return p;
}

void DrawController::Draw() {
    const bool levelFull = totalInkUsed >= totalAvailableInk;
    if (levelFull) StartUnitFull();
    if (!levelFull && currentUnitMaxInk > 0) {
        const Vector3 p = GetPosition();
        Grid<bool>* cells = grid ? grid->boolGrid.get() : nullptr;
        // Cells taken earlier in this stroke count too, so a resting finger costs no ink.
        if (cells && cells->GetGridObject(p)) return;
        // The cell is taken before the spacing test, so a rejected sample
        // still blocks it; the stroke remembers it so undo and clear free it.
        if (cells) cells->SetGridObject(p, true);
        m_strokeCells.push_back(p);
        // With the default 1.5, a sample 1.2 from the last point is dropped before any ink is
        // charged. The first point has nothing to be compared with.
        if (!touchPositions.empty() && glm::distance(touchPositions.back(), p) < minDistanceToDraw) return;
        touchPositions.push_back(p);
        RedrawLine();
        VibrationManager::HapticLight();
        // Charged before the level total, whose setter makes the buttons recompute from both
        // numbers. With maxInk 5 and a level of 20, the first point after 10 used gives min(20 -
        // 11, 5 - 1) = 4.
        if (DeployController* dc = deployController.get())
            if (DeployButtonView* b = dc->currentDeployButton.get()) b->SetUsedInk(1, false);
        SetTotalInkUsed(1, false);
        UpdateTotalInkFill();
        // Ends the stroke without waiting for the lift once the button's cap or the level total is
        // reached.
        if (static_cast<int>(touchPositions.size()) >= currentUnitMaxInk || totalInkUsed >= totalAvailableInk) Spawn();
        return;
    }
    // No ink for this stroke.
    if (currentUnitMaxInk == 0) StartEmptyButton();
    // Points already paid for still become units.
    if (!touchPositions.empty()) Spawn();
    Clear();
    // Needed even after the Spawn above, which arms the current button again; here drawing has to
    // end switched off.
    startDrawing = false;
    isDown = false;
}

void DrawController::Spawn() {
    // Must come before Clear, which empties both lists. The point list can be empty here, when
    // every sample of the stroke fell on a taken cell.
    if (Controller* c = Controller::self())
        if (PlayerController* pc = c->playerController()) pc->Spawn(selectedIndex, touchPositions, m_strokeCells);
    Clear();
    startDrawing = false;
    isDown = false;
    if (LevelController::GetCurrentLevelIndex() == 0) OnTutorialHint.Raise(2, true);
    // Arms drawing again with the ink that is left. A button at 0 is armed too, with a cap of 0,
    // so the next touch-down makes it pulse; with no current button, drawing stays off.
    if (DeployController* dc = deployController.get()) SelectCurrentDeployButtonAndDraw(dc->currentDeployButton.get(), true);
}

void DrawController::Clear() {
    touchPositions.clear();
    m_strokeCells.clear();
    RedrawLine();
}

void DrawController::RedrawLine() {
    LineRenderer* line = lineRenderer.get();
    if (!line) return;
    std::vector<Vector3> points;
    points.reserve(touchPositions.size());
    // The line is drawn at one fixed height, even over a castle, while touchPositions keeps the
    // real heights for the units.
    for (const Vector3& p : touchPositions) points.emplace_back(p.x, kLineHeight, p.z);
    line->SetPositions(std::move(points));
}

void DrawController::SetGlobalVideoOffer(bool shown) {
    GameObject* offer = inkVideoOffer.get();
    if (!offer || offer->activeSelf() == shown) return;
    // Nothing to offer before the set-up or once a video has rewarded.
    DeployController* dc = deployController.get();
    // Only showing is gated; hiding goes through at any time.
    if (shown && (!dc || !dc->isDrawingReady || dc->alreadyWatchedAd)) return;
    offer->SetActive(shown);
}

// ---------------------------------------------------------------- feedback

void DrawController::StopFeedback() {
    // An id of 0 means that no feedback is running.
    if (m_feedback) StopCoroutine(m_feedback);
    m_feedback = 0;
}

void DrawController::StartUnitFull() {
    StopFeedback();
    m_feedback = StartCoroutine(UnitFullRoutine());
}

void DrawController::StartEmptyButton() {
    StopFeedback();
    m_feedback = StartCoroutine(EmptyButtonRoutine());
}

Coroutine DrawController::UnitFullRoutine() {
    if (UIPreGame* hud = Hud()) hud->DeployMessageStatus(true);
    co_await Wait::one;
    if (UIPreGame* hud = Hud()) hud->DeployMessageStatus(false);
    // Frees the slot, so a later StopFeedback doesn't try to stop a routine that has already
    // finished.
    m_feedback = 0;
}

Coroutine DrawController::EmptyButtonRoutine() {
    // The message may still be up if this routine cut UnitFullRoutine short before it could hide
    // it.
    if (UIPreGame* hud = Hud()) hud->DeployMessageStatus(false);
    DeployController* dc = deployController.get();
    DeployButtonView* b = dc ? dc->currentDeployButton.get() : nullptr;
    if (b) {
        // A pulse that ends at the button's resting scale.
        Transform& t = b->transform();
        TweenSystem& tweens = TweenSystem::Of(gameObject());
        // The scale goes 1, 0.81, 1, 0.81, with a wait after each tween so that the steps follow
        // one another instead of competing.
        for (float s : {1.f, 0.81f, 1.f, 0.81f}) {
            tweens.Scale(t, s, 0.2f).SetLink(b->gameObject());
            co_await Wait::pointTwo;
        }
    }
    co_await NextFrame{};
    // Tested after the pulse, so ink gained in the meantime prevents the shake.
    if (totalInkUsed >= totalAvailableInk) {
        if (UIPreGame* hud = Hud()) hud->ShakeCapBar();
        VibrationManager::HapticLight();
    }
    m_feedback = 0;
}
