/*
 * Builds the tuning panel's object tree once and leaves it hidden. Build makes the canvas, a
 * full-screen window and a box inside it, then lays out the headings and rows at fixed offsets
 * from the box's top left corner. Each row calls MakeSlider once per side and records the slider,
 * its value text, the unit type and the side as a control in UIConfigPanel. Values and click
 * handling are not set here; the panel component receives references to the widgets instead.
 */
#include "game/scene/ConfigPanelBuilder.h"

#include "game/scene/DrawStageBuilder.h"
#include "game/scene/GameCanvasBuilder.h"
#include "game/ui/UIConfigPanel.h"
#include "game/ui/UIFactory.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace ConfigPanelBuilder {
namespace {

constexpr Vector2 kTopLeft{0.f, 1.f}, kTopRight{1.f, 1.f}, kLeft{0.f, 0.5f};

// Columns across the box, from its left edge.
constexpr float kNameX = 30.f, kNameWidth = 230.f;
constexpr float kSliderWidth = 250.f, kSliderHeight = 54.f, kValueWidth = 120.f;
// A side's column is 250 + 120 = 370 wide, so the player's ends at 640, 10 before the enemy's
// begins, and the enemy's ends at 1020, inside the 1040 row. Widening a slider or value means
// moving these too.
constexpr float kPlayerX = 270.f, kEnemyX = 650.f;
// Measured down from the box's top: row 0 starts at -270, row 3 at -270 - 3 * 110 = -600.
constexpr float kRowTop = -270.f, kRowHeight = 110.f;

Slider& MakeSlider(const UIFactory& f, const std::string& name, Transform& row, float x, float max, Color fill) {
    Image& track = f.Panel(name, row, kLeft, {x, 0.f}, {kSliderWidth, kSliderHeight}, UIColors::neutralDark, 27);
    Slider& s = track.gameObject().AddComponent<Slider>();
    s.maxValue = max;
    // The fill and the handle run between the centres of the track's round
    // ends; a cap of the fill's colour covers the left end at any value.
    const float end = kSliderHeight / 2;
    Image& cap = f.Panel("Fill Cap", track.transform(), kLeft, {0.f, 0.f}, {kSliderHeight, kSliderHeight}, fill, 27);
    // Cap, fill and handle are no raycast targets, so they do not catch a touch in place of the
    // track that carries the Slider.
    cap.raycastTarget = false;
    // An inset of 27 at both ends leaves 250 - 54 = 196 units of travel. The handle's area below
    // must keep the same insets, or the fill's end would drift out from under the handle.
    RectTransform& area = f.Stretch("Fill Area", track.transform(), Vector4(end, 0.f, end, 0.f));
    Image& bar = f.Stretch("Fill", area.transform()).gameObject().AddComponent<Image>();
    bar.color = fill;  // square: its right end hides under the handle
    bar.raycastTarget = false;
    s.fillRect = Ref<RectTransform>(bar.rectTransform());
    RectTransform& slide = f.Stretch("Handle Slide Area", track.transform(), Vector4(end, 0.f, end, 0.f));
    Image& knob = f.Stretch("Handle", slide.transform()).gameObject().AddComponent<Image>();
    knob.color = UIColors::white;
    knob.sprite = f.Circle();
    knob.raycastTarget = false;
    // The height is relative to the stretched area: 54 + 16 = 70, equal to the width given, so the
    // knob comes out round and stands 8 above and below the track.
    knob.rectTransform()->SetSizeDelta({kSliderHeight + 16.f, 16.f});
    s.handleRect = Ref<RectTransform>(knob.rectTransform());
    return s;
}

}  // namespace

void Build(const UIFactory& f, Transform& uiRoot) {
    Scene& scene = f.scene();
    GameObject& canvasObject = scene.CreateGameObject("ConfigCanvas", &uiRoot);
    canvasObject.AddComponent<RectTransform>();
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    // Expand keeps the whole reference area on screen at other aspect ratios, so the fixed offsets
    // below still fit across.
    canvas.scaleMode = Canvas::ScaleMode::Expand;
    canvas.referenceResolution = {1080.f, 1920.f};
    canvas.sortingOrder = kCanvasOrder;

    RectTransform& root = f.Stretch("ConfigPanel", canvasObject.transform());
    auto& panel = root.gameObject().AddComponent<UIConfigPanel>();
    // The backdrop takes every touch, so nothing under the panel reacts.
    Image& window = f.FullScreen("ConfigWindow", root.transform(), Color(0.02f, 0.04f, 0.1f, 0.8f));
    panel.window = Ref<GameObject>(&window.gameObject());
    using GameCanvasBuilder::kSafeBottom, GameCanvasBuilder::kSafeTop;
    Image& box = f.Panel("Box", window.transform(), {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f}, UIColors::panelLight, 48);
    // Replaces the zero size given above with margins; at the reference width the box is 1080 - 20
    // - 20 = 1040 wide, the width the rows are built to.
    box.rectTransform()->Stretch(20.f, kSafeBottom, 20.f, kSafeTop);
    Transform& b = box.transform();
    f.Label("Title", b, kTopLeft, {40.f, -30.f}, {700.f, 120.f}, "TUNING", 84, UIColors::ink, TextAnchor::MiddleLeft);
    UIFactory::ButtonLook close = UIFactory::Secondary("close", "");
    close.round = true;
    close.face = UIColors::danger;
    close.lip = UIColors::dangerDark;
    panel.closeButton = Ref<Button>(f.MakeButton("ConfigClose", b, kTopRight, {-24.f, -24.f}, {130.f, 130.f}, close).button);

    auto heading = [&](const char* text, float x, float width, Color color) {
        f.Label(std::string("Heading:") + text, b, kTopLeft, {x, -185.f}, {width, 70.f}, text, 46, color,
                TextAnchor::MiddleCenter);
    };
    heading("Hit points", kNameX, kNameWidth, UIColors::ink);
    // Centred over the slider and its value together, hence the sum of both widths.
    heading("Player", kPlayerX, kSliderWidth + kValueWidth, Palette::kSelf);
    heading("Enemy", kEnemyX, kSliderWidth + kValueWidth, Palette::kOpponent);

    // The index sets only the row's height in the box. UnitType::None stands for the row of side
    // percentages, not for a unit.
    auto row = [&](int index, UnitType type, const char* name) {
        RectTransform& r = f.Rect(std::string("Row:") + name, b, kTopLeft, {0.f, kRowTop - index * kRowHeight},
                                  {1040.f, kRowHeight});
        f.Label("Name", r.transform(), kLeft, {kNameX, 0.f}, {kNameWidth, kRowHeight - 20.f}, name, 40,
                UIColors::ink, TextAnchor::MiddleLeft);
        // The percentage row and the hit point rows have different ranges, so the maximum is
        // picked per row.
        const float max = type == UnitType::None ? UIConfigPanel::kMaxPercentageSlider : UIConfigPanel::kMaxBaseSlider;
        for (bool playerSide : {true, false}) {
            // Slider and text share this stem in their object names, which differs by type and
            // side.
            const std::string stem = UIConfigPanel::ObjectStem(type, playerSide);
            const float x = playerSide ? kPlayerX : kEnemyX;
            UIConfigPanel::Control c;
            c.type = type;
            c.playerSide = playerSide;
            c.slider = Ref<Slider>(
                &MakeSlider(f, stem + "_slider", r.transform(), x, max, playerSide ? Palette::kSelf : Palette::kOpponent));
            c.text = Ref<Text>(&f.Label(stem + "_text", r.transform(), kLeft, {x + kSliderWidth + 8.f, 0.f},
                                        {kValueWidth - 8.f, kRowHeight - 30.f}, "", 44, UIColors::ink,
                                        TextAnchor::MiddleRight));
            // Controls go in row by row, player before enemy, with the percentage pair ahead of
            // the unit types.
            panel.controls.push_back(c);
        }
    };
    row(0, UnitType::None, "All (+%)");
    // Row 0 is taken by the percentages, so the tuned types start at 1 and follow the order of
    // kTunedTypes; a longer list makes the panel grow downwards.
    int i = 1;
    for (UnitType t : UIConfigPanel::kTunedTypes) row(i++, t, DrawStageBuilder::DisplayName(static_cast<int>(t)));
    // Hides the window but leaves ConfigPanel active, since that object carries the UIConfigPanel
    // component.
    window.gameObject().SetActive(false);
}

}  // namespace ConfigPanelBuilder
