#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

class DeployButtonView;
class DeployController;
class LineRenderer;
class MaxInkData;
class SpawnGrid;

// The drawing stage's input and ink: each frame the finger's ground point
// (a ray through the active camera) becomes a stroke point when its grid cell
// is free and it lies far enough from the stroke's last point; lifting the
// finger, or running out of ink for the stroke, spawns the stroke's units.
class DrawController : public Component {
public:
    std::vector<Vector3> touchPositions;
    float zOffset = 70.f;
    float minDistanceToDraw = 1.5f;
    float minXToDraw = 10.f;
    float minZToDraw = -12.f;
    float maxZToDraw = -45.f;
    float maxDistance = 500.f;
    unsigned groundLayer = 0;
    Ref<LineRenderer> lineRenderer;
    int totalAvailableInk = 0;
    int totalInkUsed = 0;
    int selectedIndex = 0;
    int currentUnitMaxInk = 25;
    bool startDrawing = false;
    bool isDown = false;
    // Set by undo and clear, cleared by the next spawned unit: lets exhausted buttons recompute.
    bool isUndoing = false;
    bool isToShowVideoOfferPerUnit = false;
    Ref<MaxInkData> maxInkData;
    Ref<SpawnGrid> grid;
    Ref<DeployController> deployController;
    // The global variant's extra-ink offer ("InkVideo"), shown while the level total is used up.
    Ref<GameObject> inkVideoOffer;

    static constexpr const char* CASTLE_SPAWN_POINT_TAG = "Castle_Spawn_Point";
    static constexpr const char* CASTLE_IGNORE_SPAWN_POINT_TAG = "Castle_Ignore_Spawn_Point";
    // Heights of the stroke's line and of castle standing points.
    static constexpr float kLineHeight = 1.f;
    static constexpr float kCastleMaxHeight = 12.f;

    // Raised whenever the ink total changes; the deploy buttons refresh their text.
    static inline Event<bool> OnInkChanged = [] {
        Event<bool> e;
        e.Add([](bool) {});
        return e;
    }();
    // What the drawing HUD shows: the capacity bar's fill (used / available,
    // 0..1), the tutorial hints (hint, shown) and the draw-here text.
    static inline Event<float> OnInkFillChanged;
    static inline Event<int, bool> OnTutorialHint;
    static inline Event<bool> OnDrawHereTextStatus;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Makes the button current: its index is drawn next with its remaining ink
    // as the stroke's cap. A button whose unit template is missing never arms drawing.
    void SelectCurrentDeployButtonAndDraw(DeployButtonView* deployButtonView, bool status);
    int GetTotalInkUsed() const { return totalInkUsed; }
    int GetTotalAvailableInk() const { return totalAvailableInk; }
    // Raises OnInkChanged, changes the total and lets every button recompute.
    void SetTotalInkUsed(int count, bool isToReplace);
    void SetTotalAvailableInk(int count) { totalAvailableInk += count; }
    void UpdateTotalInkFill();
    // The global variant's offer button; never shown before the set-up or after a rewarded video.
    void SetGlobalVideoOffer(bool shown);

    // The finger's ground point, clamped to the drawing area.
    Vector3 GetPosition() const;
    // One sample of the stroke in progress.
    void Draw();
    // Ends the stroke: its points become units.
    void Spawn();
    // Forgets the stroke's points and its line (the grid and the units stay).
    void Clear();

    // The world point under a screen point (pixels, bottom-left origin), clamped.
    Vector3 GroundPointAt(Vector2 screen) const;
    // The cells the stroke in progress has marked, rejected samples' included.
    const std::vector<Vector3>& strokeCells() const { return m_strokeCells; }

private:
    void StopFeedback();
    void StartUnitFull();
    void StartEmptyButton();
    Coroutine UnitFullRoutine();
    Coroutine EmptyButtonRoutine();
    void RedrawLine();

    std::vector<Vector3> m_strokeCells;
    CoroutineId m_feedback = 0;
};
