/*
 * Assembles the drawing stage's objects in code and links them through Ref handles. AddControllers
 * creates the draw and deploy controllers with their helpers, then passes both to BuildDeployBar,
 * which makes the canvas, the scrolling strip and a button for each unit type. BuildButton makes
 * one button with the Ui helper and returns its view, which the caller stores in the deploy
 * controller. The bar looks for a UICommon while it is being built, so where it lands depends on
 * whether the screens already exist.
 */
#include "game/scene/DrawStageBuilder.h"

#include <algorithm>

#include "game/draw/DeployButtonView.h"
#include "game/draw/DeployController.h"
#include "game/draw/DrawController.h"
#include "game/draw/MaxInkData.h"
#include "game/draw/SpawnGrid.h"
#include "game/flow/Layers.h"
#include "game/flow/UnitType.h"
#include "game/ui/UICommon.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace DrawStageBuilder {
namespace {
// Indexed by the numeric value of UnitType, with None at 0, so the order must follow the enum. The
// 15 entries cover 0 to 14; a further unit type needs its name here first, or BuildButton would
// read past the end.
constexpr const char* kDisplayNames[] = {"None",    "Shield Man", "Clubber",   "Stoner",       "Potionseller",
                                         "Mage",    "Archer",     "Samurai",   "Spearman",     "Balloon Shooter",
                                         "Berserker", "Bomb Carrier", "Boar Rider", "Giant", "Catapult"};
// The bar's icons from the shared sprite set; the rest show their initials.
const char* IconFor(UnitType t) {
    switch (t) {
        case UnitType::Shield_Man: return "shield";
        case UnitType::Clubber:
        case UnitType::Samurai:
        case UnitType::Berserker: return "sword";
        case UnitType::Archer:
        case UnitType::Balloon_Shooter: return "bow";
        // Null is a valid answer: Ui::Icon turns it into an empty sprite, and BuildButton tests
        // the sprite rather than the name.
        default: return nullptr;
    }
}

// Used when the bar stands on its own canvas; inside the common panel its backdrop is clear.
const Color kBar{0.12f, 0.14f, 0.2f, 0.92f};
const Color kTile{0.93f, 0.9f, 0.82f, 1.f};
const Color kInk{0.12f, 0.2f, 0.45f, 1.f};
const Color kAccent{1.f, 0.78f, 0.2f, 1.f};

// Lives for one build and owns nothing. The system may be null, in a scene without an engine or a
// UISystem; the sprite getters then return null and the layout is still built, with plain
// pictures.
struct Ui {
    Scene& scene;
    UISystem* system;
    SpritePtr Rounded(int r = 24) { return system ? system->sprites().RoundedRect(r) : nullptr; }
    SpritePtr Icon(const char* name) { return system && name ? system->sprites().Icon(name) : nullptr; }
    SpritePtr Circle() { return system ? system->sprites().Circle() : nullptr; }

    // Sets position and size but leaves anchors and pivot as Create made them. A caller that needs
    // other anchors sets them afterwards, as the InkVideo offer does.
    RectTransform& Rect(const std::string& name, Transform& parent, Vector2 pos, Vector2 size) {
        RectTransform& rt = RectTransform::Create(scene, name, &parent);
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        return rt;
    }
    Image& Picture(const std::string& name, Transform& parent, Vector2 pos, Vector2 size, Color c, SpritePtr s,
                   bool sliced = false) {
        Image& img = Rect(name, parent, pos, size).gameObject().AddComponent<Image>();
        img.color = c;
        img.sprite = std::move(s);
        // Tests img.sprite because s has been moved from. Slicing keeps a sprite's corners while
        // its middle stretches, so it is of use only when there is a sprite.
        if (sliced && img.sprite) img.type = Image::Type::Sliced;
        // Pictures let taps through unless the caller says otherwise; BuildButton turns this back
        // on for the tile.
        img.raycastTarget = false;
        return img;
    }
    Text& Label(const std::string& name, Transform& parent, Vector2 pos, Vector2 size, const std::string& text,
                int fontSize, Color c, FontStyle style = FontStyle::Bold) {
        Text& t = Rect(name, parent, pos, size).gameObject().AddComponent<Text>();
        t.text = text;
        t.fontSize = fontSize;
        t.color = c;
        t.fontStyle = style;
        t.alignment = TextAnchor::MiddleCenter;
        t.wrap = false;
        return t;
    }
};

// Takes the first letter after the start and after each run of spaces: "Balloon Shooter" gives
// "BS" and "Mage" gives "M". An empty name gives an empty string; the pointer must not be null.
std::string Initials(const char* displayName) {
    std::string s;
    bool start = true;
    for (const char* p = displayName; *p; ++p) {
        if (start && *p != ' ') s += *p;
        start = *p == ' ';
    }
    return s;
}

// The index counts from zero while unit type 0 is None, hence the + 1: index 0 is Shield Man and
// index 13 is Catapult. Children draw in the order they are created, so moving a block below
// changes what covers what.
DeployButtonView& BuildButton(Ui& ui, Transform& strip, int index, float width) {
    const auto type = static_cast<UnitType>(index + 1);
    const char* name = kDisplayNames[index + 1];
    const Vector2 size{width, 200.f};
    // The position stays at zero because the strip's layout group places the buttons in a row.
    RectTransform& root = ui.Rect(DeployButtonView::ObjectName(type), strip, {0.f, 0.f}, size);
    GameObject& go = root.gameObject();
    // The ring comes first so the tile draws over its middle; the tile is
    // the button's raycast target (a tap on any child reaches the button).
    Image& sel = ui.Picture("Selected", root.transform(), {0.f, 0.f}, size + Vector2(20.f), kAccent, ui.Rounded(30), true);
    // Shares its centre with the NEW badge but is created before the tile, so the tile hides the
    // part that lies over it.
    Image& sparkle = ui.Picture("Sparkle", root.transform(), {62.f, 82.f}, {120.f, 120.f}, Color(1.f, 0.95f, 0.5f, 0.5f), ui.Circle());
    Image& tile = ui.Picture("Tile", root.transform(), {0.f, 0.f}, size, kTile, ui.Rounded(24), true);
    tile.raycastTarget = true;
    Button& button = go.AddComponent<Button>();
    button.targetGraphic = Ref<Graphic>(&tile);

    Image& icon = ui.Picture("Icon", root.transform(), {0.f, 24.f}, {96.f, 96.f}, kInk, ui.Icon(IconFor(type)));
    // True for a unit without an icon name, for a name the sprite set does not know and for a
    // missing UISystem, so the initials cover all three cases.
    if (!icon.sprite) {
        // No glyph: the initials stand alone (a bare picture would be an ink block hiding them).
        icon.color.a = 0.f;
        ui.Label("Initials", root.transform(), {0.f, 24.f}, {150.f, 96.f}, Initials(name), 56, kInk);
    }
    ui.Label("Name", root.transform(), {0.f, -48.f}, {164.f, 34.f}, name, 22, kInk, FontStyle::Regular);
    Text& ink = ui.Label("Ink", root.transform(), {0.f, -80.f}, {150.f, 40.f}, "0", 34, kInk);

    // Dark enough that the unit's name under it does not fight the unlock caption.
    Image& lock = ui.Picture("Locked", root.transform(), {0.f, 0.f}, size, Color(0.1f, 0.1f, 0.12f, 0.9f), ui.Rounded(24), true);
    // The icon and the caption are children of the overlay, so switching the overlay off hides
    // them with it.
    ui.Picture("LockIcon", lock.transform(), {0.f, 16.f}, {80.f, 80.f}, Color(1, 1, 1, 1), ui.Icon("lock"));
    Text& info = ui.Label("UnlockInfo", lock.transform(), {0.f, -56.f}, {164.f, 40.f}, "", 30, Color(1.f, 0.85f, 0.3f, 1.f));

    // Created after the lock overlay, so the badge stays readable on a locked button.
    Image& badge = ui.Picture("NewBadge", root.transform(), {62.f, 82.f}, {76.f, 44.f}, Color(0.9f, 0.2f, 0.25f, 1.f), ui.Rounded(20), true);
    ui.Label("Text", badge.transform(), {0.f, 0.f}, {76.f, 44.f}, "NEW", 24, Color(1, 1, 1, 1));

    // The last child, so it covers the whole button when shown. It takes no raycasts: a tap on it
    // still lands on the tile and runs the same DeployButtonAction.
    Image& offer = ui.Picture("VideoOffer", root.transform(), {0.f, 0.f}, size, Color(0.16f, 0.55f, 0.3f, 0.92f), ui.Rounded(24), true);
    ui.Picture("VideoIcon", offer.transform(), {0.f, 20.f}, {80.f, 80.f}, Color(1, 1, 1, 1), ui.Icon("video"));
    ui.Label("Text", offer.transform(), {0.f, -56.f}, {164.f, 40.f}, "+3", 34, Color(1, 1, 1, 1));

    DeployButtonView& view = go.AddComponent<DeployButtonView>();
    view.unitType = type;
    view.index = index;
    view.unitDisplayName = name;
    view.deployButton = Ref<Button>(&button);
    view.selected = Ref<GameObject>(&sel.gameObject());
    view.locked = Ref<GameObject>(&lock.gameObject());
    view.maxInkText = Ref<Text>(&ink);
    view.image = Ref<Image>(&icon);
    view.unlockNotificationRect = Ref<GameObject>(&badge.gameObject());
    view.unlockParticleSystem = Ref<GameObject>(&sparkle.gameObject());
    view.videoOffer = Ref<GameObject>(&offer.gameObject());
    view.unlockInfoText = Ref<Text>(&info);
    // The ring, badge, sparkle and offer start hidden. The lock overlay is left on, so a button
    // looks locked until its view is told otherwise.
    sel.gameObject().SetActive(false);
    badge.gameObject().SetActive(false);
    sparkle.gameObject().SetActive(false);
    offer.gameObject().SetActive(false);
    // Captures a Ref instead of the view itself, so a click that arrives after the view is gone
    // does nothing.
    button.onClick.Add([ref = Ref<DeployButtonView>(&view)] {
        if (DeployButtonView* v = ref.get()) v->DeployButtonAction();
    });
    return view;
}
}  // namespace

// Both ends of the range are valid: 0 gives "None", 14 gives "Catapult", and -1 or 15 gives "?".
// The result is a string literal, so the caller never frees it.
const char* DisplayName(int unitType) {
    return unitType >= 0 && unitType <= kUnitTypeCount ? kDisplayNames[unitType] : "?";
}

void AddControllers(Scene& scene, Transform& parent) {
    GameObject& drawObject = scene.CreateGameObject("DrawController", &parent);
    SpawnGrid& grid = drawObject.AddComponent<SpawnGrid>();
    MaxInkData& inkData = drawObject.AddComponent<MaxInkData>();
    DrawController& draw = drawObject.AddComponent<DrawController>();
    draw.grid = Ref<SpawnGrid>(&grid);
    draw.maxInkData = Ref<MaxInkData>(&inkData);
    // The field takes a bit mask, not a layer number.
    draw.groundLayer = static_cast<unsigned>(Layers::Mask(Layers::Ground));

    // The line gets a child object so that it can be on layer Line while the controller keeps its
    // own layer.
    GameObject& line = scene.CreateGameObject("StrokeLine", &drawObject.transform());
    line.SetLayer(Layers::Line);
    auto& lr = line.AddComponent<LineRenderer>();
    lr.SetWidth(0.45f);
    lr.startColor = Color(0.1f, 0.25f, 0.75f, 0.9f);
    lr.endColor = Color(0.25f, 0.55f, 1.f, 0.9f);
    draw.lineRenderer = Ref<LineRenderer>(&lr);

    DeployController& deploy = scene.CreateGameObject("DeployController", &parent).AddComponent<DeployController>();
    // Comes last because it reads the bar's measures from deploy and writes handles into both
    // controllers.
    BuildDeployBar(scene, draw, deploy);
}

// The canvas is made even when the bar goes into the common panel, because the InkVideo offer
// hangs on it. Set deploy's barSpacing, barPadding and barButtonWidth before the call; they are
// read once here.
void BuildDeployBar(Scene& scene, DrawController& draw, DeployController& deploy) {
    Ui ui{scene, scene.engine() ? scene.engine()->GetSystem<UISystem>() : nullptr};
    GameObject& canvasObject = scene.CreateGameObject("DeployCanvas");
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<Canvas>().sortingOrder = 20;

    // The bar goes into the common bar's bottom panel when the screens have
    // one (it slides with it), else along the bottom of its own canvas.
    UICommon* common = scene.FindObjectOfType<UICommon>(true);
    // Null when there is no UICommon and also when its panel handle is empty; both cases fall back
    // to the bar's own canvas.
    RectTransform* panel = common ? common->buttomRect.get() : nullptr;
    RectTransform& bar = RectTransform::Create(scene, "DeployBar", panel ? &panel->transform() : &canvasObject.transform());
    // Anchored to both lower corners, so a width delta of 0 means the parent's full width and the
    // y delta is the plain height.
    bar.SetAnchors({0.f, 0.f}, {1.f, 0.f});
    bar.SetPivot({0.5f, 0.f});
    bar.anchoredPosition = {0.f, panel ? 0.f : 50.f};
    // In a panel the bar takes the panel's height but at least 250: a height of 300 gives 300, and
    // 200 gives 250.
    bar.sizeDelta = {0.f, panel ? std::max(250.f, panel->sizeDelta.y) : 250.f};
    Image& barBack = bar.gameObject().AddComponent<Image>();
    barBack.color = panel ? Color(0.f, 0.f, 0.f, 0.f) : kBar;
    ScrollRect& scroll = bar.gameObject().AddComponent<ScrollRect>();
    RectTransform& strip = RectTransform::Create(scene, "Strip", &bar.transform());
    // Pinned to the left edge and stretched from bottom to top; the width of 0 is a start value
    // that the layout group replaces.
    strip.SetAnchors({0.f, 0.f}, {0.f, 1.f});
    strip.SetPivot({0.f, 0.5f});
    strip.sizeDelta = {0.f, 0.f};
    auto& layout = strip.gameObject().AddComponent<HorizontalLayoutGroup>();
    layout.spacing = deploy.barSpacing;
    layout.padding = {deploy.barPadding, deploy.barPadding, 0.f, 0.f};
    layout.childAlignment = TextAnchor::MiddleLeft;
    // Grows the strip to its content, which gives the ScrollRect something to scroll: 14 buttons
    // need 14 widths, 13 spacings and the padding at both ends.
    layout.fitContentSize = true;
    scroll.content = Ref<RectTransform>(&strip);
    scroll.horizontal = true;
    if (common) {
        // The common bar scrolls the strip that holds the buttons.
        if (RectTransform* holder = common->deployButtonsHolderRect.get()) holder->gameObject().SetActive(false);
        // The old holder has to be switched off before this line, since the handle to it is
        // overwritten here.
        common->deployButtonsHolderRect = Ref<RectTransform>(&strip);
    }

    // Emptying the list first means a second call replaces the handles instead of appending to
    // them. The position in the list equals the view's index.
    deploy.deployButtons.clear();
    for (int i = 0; i < kUnitTypeCount; ++i)
        deploy.deployButtons.emplace_back(&BuildButton(ui, strip.transform(), i, deploy.barButtonWidth));

    // The global variant's offer, under the ink bar at the top of the screen.
    RectTransform& offer = ui.Rect("InkVideo", canvasObject.transform(), {0.f, 0.f}, {320.f, 140.f});
    // The offer now hangs from the top centre, so its position is set again below: 290 units under
    // the top edge.
    offer.SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    offer.SetPivot({0.5f, 1.f});
    offer.anchoredPosition = {0.f, -290.f};
    Image& offerBack = offer.gameObject().AddComponent<Image>();
    offerBack.color = Color(0.54f, 0.27f, 0.88f, 1.f);
    offerBack.sprite = ui.Rounded(36);
    if (offerBack.sprite) offerBack.type = Image::Type::Sliced;
    Button& offerButton = offer.gameObject().AddComponent<Button>();
    ui.Picture("VideoIcon", offer.transform(), {-95.f, 0.f}, {90.f, 90.f}, Color(1, 1, 1, 1), ui.Icon("video"));
    ui.Label("Text", offer.transform(), {45.f, 0.f}, {200.f, 120.f}, "+3 Ink", 44, Color(1, 1, 1, 1));
    offerButton.onClick.Add([ref = Ref<DeployController>(&deploy)] {
        if (DeployController* d = ref.get()) d->OpenWatchToAddThreeInkPopup(nullptr);
    });
    // Starts hidden; the draw controller receives the handle with which it can be shown.
    offer.gameObject().SetActive(false);
    draw.inkVideoOffer = Ref<GameObject>(&offer.gameObject());
    deploy.deployBar = Ref<GameObject>(&bar.gameObject());
    deploy.deployStrip = Ref<RectTransform>(&strip);
}
}  // namespace DrawStageBuilder
