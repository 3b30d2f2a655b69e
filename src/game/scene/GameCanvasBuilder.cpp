/*
 * Builds the whole game interface under an inactive root and switches it on when the wiring is
 * done. The functions for the single screens create the widgets, store handles to them in the
 * screen's component and store the screen in UIController. Build then reads those handles to
 * connect the animator, the coin flight and the cameras, so that wiring must follow the screens.
 * Built carries what the battle screen and the camera rig have to share. AdoptDeployBar and
 * StyleLoadingCover work on objects that were created elsewhere.
 */
#include "game/scene/GameCanvasBuilder.h"

#include <string>
#include <vector>

#include "game/camera/CameraController.h"
#include "game/camera/VirtualJoystick.h"
#include "game/flow/Navigation.h"
#include "game/scene/ConfigPanelBuilder.h"
#include "game/scene/ShopBuilder.h"
#include "game/services/AdService.h"
#include "game/services/GraphicsManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/UIButton.h"
#include "game/services/VibrationManager.h"
#include "game/ui/UICanvasAnimator.h"
#include "game/ui/UICommon.h"
#include "game/ui/UIController.h"
#include "game/ui/UIEnvironmentMap.h"
#include "game/ui/CoinEffect.h"
#include "game/ui/EnvironmentIcons.h"
#include "game/ui/UIBurst.h"
#include "game/ui/UIFactory.h"
#include "game/ui/UIGameCurrencyBalance.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIInGame.h"
#include "game/ui/UILevelInfo.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UIPreGame.h"
#include "game/ui/UISettings.h"
#include "game/ui/UITutorial.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"

namespace GameCanvasBuilder {
namespace {

// Anchors, by where an element hangs.
constexpr Vector2 kTopLeft{0.f, 1.f}, kTop{0.5f, 1.f}, kTopRight{1.f, 1.f};
// Fractions of the parent, with x to the right and y upwards. Offsets therefore point inwards with
// opposite signs: an element at kTopRight uses negative x and y, one at kBottomLeft positive ones.
constexpr Vector2 kLeft{0.f, 0.5f}, kCentre{0.5f, 0.5f}, kRight{1.f, 0.5f};
constexpr Vector2 kBottomLeft{0.f, 0.f}, kBottom{0.5f, 0.f}, kBottomRight{1.f, 0.f};

// Environment badges (meadow, desert, snow, night): a colour and a picture.
struct EnvironmentLook {
    // The icon is a name in the sprite library, looked up when the menu is built.
    Color color;
    const char* icon;
};
// The position in this table is the environment's index: BuildMenu copies the entries to UIMenu in
// this order.
const EnvironmentLook kEnvironments[] = {{{0.30f, 0.66f, 0.26f}, "meadow"},
                                         {{0.90f, 0.58f, 0.20f}, "desert"},
                                         {{0.36f, 0.64f, 0.90f}, "snow"},
                                         {{0.20f, 0.22f, 0.50f}, "night"}};

// R wraps a widget in a Ref of its own type. The two overloads let callers pass a reference or a
// pointer; without the pointer one, a pointer variable would yield a Ref to the pointer instead of
// the object.
template <class T>
Ref<T> R(T& t) {
    return Ref<T>(&t);
}
template <class T>
Ref<T> R(T* t) {
    return Ref<T>(t);
}

// The sizes and offsets of the screens are in units of this 1080 by 1920 reference. A canvas with
// a higher order draws above the others.
Canvas& MakeCanvas(Scene& scene, const char* name, int order, Transform* parent) {
    GameObject& go = scene.CreateGameObject(name, parent);
    go.AddComponent<RectTransform>();
    Canvas& c = go.AddComponent<Canvas>();
    c.scaleMode = Canvas::ScaleMode::Expand;
    c.referenceResolution = {1080.f, 1920.f};
    c.sortingOrder = order;
    return c;
}

// The part of a screen clear of the notch and the gesture bar.
Transform& SafeArea(const UIFactory& f, Transform& screen) {
    // The margins run left, bottom, right, top. Children measure from the inset edges, which is
    // why rows that must line up with the bottom panel subtract kSafeBottom.
    return f.Stretch("SafeArea", screen, Vector4(0.f, kSafeBottom, 0.f, kSafeTop)).transform();
}

// The CanvasGroup lets a whole screen be faded through one value. Tutorial, Common and the
// settings use a plain Stretch instead.
RectTransform& Screen(const UIFactory& f, const char* name, Transform& canvas) {
    RectTransform& rt = f.Stretch(name, canvas);
    rt.gameObject().AddComponent<CanvasGroup>();
    return rt;
}

// Works on a copy, so it can wrap another look in one expression, as in Round(Neutral("gear")).
UIFactory::ButtonLook Round(UIFactory::ButtonLook look) {
    look.round = true;
    return look;
}

// Leaving out the label gives a button with an icon alone.
UIFactory::ButtonLook Neutral(std::string icon, std::string label = {}) {
    UIFactory::ButtonLook l;
    l.face = UIColors::neutral;
    l.lip = UIColors::neutralDark;
    l.labelColor = UIColors::ink;
    l.icon = std::move(icon);
    l.label = std::move(label);
    return l;
}

// Raw pointers are enough here: the scene owns the objects, and the struct is gone when Build
// returns. BuildCameraRig fills in the camera and BuildInGame the spectator parts.
struct Built {
    UIController* ui = nullptr;
    Cam::CameraController* camera = nullptr;
    GameObject* spectatorButton = nullptr;
    GameObject* spectatorSection = nullptr;
    VirtualJoystick* moveStick = nullptr;
    VirtualJoystick* turnStick = nullptr;
};

void BuildMenu(const UIFactory& f, Transform& canvas, UIController& ui) {
    RectTransform& screen = Screen(f, "Menu", canvas);
    auto& menu = screen.gameObject().AddComponent<UIMenu>();
    // The tint hangs on the screen and not in the safe area, so it also reaches under the notch.
    // It takes no raycasts and leaves touches to what lies behind it.
    Image& bg = f.FullScreen("MenuBG", screen.transform(), Color(0.f, 0.f, 0.f, 0.1f));
    bg.raycastTarget = false;
    menu.menuBgImage = R(bg);
    Transform& safe = SafeArea(f, screen.transform());

    f.Label("Title", safe, kTop, {0.f, -200.f}, {960.f, 180.f}, "INKFIELD", 150, UIColors::gold);
    // On a pill: the sky behind it is pale in the snow.
    Image& pill = f.Panel("TaglineBack", safe, kTop, {0.f, -352.f}, {940.f, 86.f}, Color(0.07f, 0.11f, 0.22f, 0.5f), 43);
    pill.raycastTarget = false;
    f.Label("Tagline", safe, kTop, {0.f, -360.f}, {900.f, 70.f}, "Draw your army. Win the battle!", 50);

    // The level card: this level's number, the dots of the environment's five
    // levels, and the environments on either side.
    Image& card = f.Panel("LevelCard", safe, kTop, {0.f, -470.f}, {940.f, 290.f}, UIColors::panel, 48);
    card.raycastTarget = false;
    auto& info = card.gameObject().AddComponent<UILevelInfo>();
    info.currentLevel = R(f.Label("LevelText", card.transform(), kTop, {0.f, -24.f}, {600.f, 90.f}, "Level 1", 76));
    // Returns the disc and its glyph separately because UIMenu keeps a handle to each and can
    // change colour and picture on their own.
    auto envBadge = [&f, &card, &menu](const char* name, Vector2 anchor, Vector2 pos, const EnvironmentLook& look) {
        Image& b = f.Panel(name, card.transform(), anchor, pos, {130.f, 130.f}, look.color, 0);
        b.sprite = f.Circle();
        b.raycastTarget = false;
        Image& ring = f.Panel("Ring", b.transform(), kCentre, {0.f, 0.f}, {130.f, 130.f}, UIColors::white, 0);
        // The sprite library may be absent; the ring then has no sprite.
        ring.sprite = f.sprites() ? f.sprites()->Ring(0.06f) : nullptr;
        ring.raycastTarget = false;
        Image& icon = f.Picture("Icon", b.transform(), kCentre, {0.f, 0.f}, Vector2(menu.envGlyphSize), look.icon,
                                UIColors::white);
        return std::pair<Image*, Image*>(&b, &icon);
    };
    // Meadow and desert are start values for the two badges, placed as mirror images: 40 in from
    // the left edge and 40 in from the right.
    auto [cur, curIcon] = envBadge("CurrentEnv", kBottomLeft, {40.f, 36.f}, kEnvironments[0]);
    auto [next, nextIcon] = envBadge("NextEnv", kBottomRight, {-40.f, 36.f}, kEnvironments[1]);
    menu.currentEnvImage = R(cur);
    menu.nextEnvImage = R(next);
    menu.currentEnvIcon = R(curIcon);
    menu.nextEnvIcon = R(nextIcon);
    // Adds the badges in table order, so an environment's index finds both its colour and its
    // icon.
    for (const EnvironmentLook& e : kEnvironments) menu.environmentBadges.push_back({e.color, f.Icon(e.icon)});
    // Pictures of the environments from their models replace the glyphs once drawn.
    screen.gameObject().AddComponent<EnvironmentIcons>().menu = R(menu);
    // Steps of 120 centred on the card put the dots at -240, -120, 0, 120 and 240. At 64 wide,
    // that leaves 56 between neighbours.
    for (int i = 0; i < 5; ++i) {
        const float x = -240.f + 120.f * static_cast<float>(i);
        Image& dot = f.Panel("Dot" + std::to_string(i + 1), card.transform(), kBottom, {x, 70.f}, {64.f, 64.f},
                             menu.nextIndicatorColor, 0);
        dot.sprite = f.Circle();
        // With the pivot in the middle, scaling a dot grows it evenly to all sides. The position
        // refers to the pivot, so it has to be set again afterwards.
        dot.rectTransform()->SetPivot({0.5f, 0.5f});
        dot.rectTransform()->SetAnchoredPosition({x, 101.f});
        dot.raycastTarget = false;
        // Added from left to right, so the list index is the level's place among the five.
        menu.levelsIndiacatorImages.push_back(R(dot));
    }
    // Special levels: a crown over the dot of a boss level.
    for (int i = 0; i < 3; ++i) {
        const float x = -240.f + 120.f * static_cast<float>(i == 2 ? 4 : i == 1 ? 2 : 4);
        Image& icon = f.Picture("SpecialLevel" + std::to_string(i), card.transform(), kBottom, {x, 130.f},
                                {70.f, 70.f}, "star", UIColors::gold);
        menu.levelsIconImages.push_back(R(icon));
    }

    auto play = f.MakeButton("Play", safe, kBottom, {0.f, 380.f}, {640.f, 250.f}, UIFactory::Accent("play", "PLAY"));
    menu.playButton = R(play.button);
    auto shop = f.MakeButton("Shop", safe, kBottom, {0.f, 140.f}, {420.f, 160.f}, UIFactory::Secondary("shop", "SHOP"));
    menu.shopButton = R(shop.button);
    // The positive offset lets the badge stick out over the button's corner. As a child of the
    // button it moves along with it.
    Image& badge = f.Panel("ShopBadge", shop.rect->transform(), kTopRight, {20.f, 20.f}, {70.f, 70.f},
                           UIColors::danger, 0);
    badge.sprite = f.Circle();
    badge.raycastTarget = false;
    f.Label("Mark", badge.transform(), kCentre, {0.f, 0.f}, {60.f, 60.f}, "!", 52);
    // Hidden at first; UIMenu holds the handle for showing it.
    badge.gameObject().SetActive(false);
    menu.unlockNotificationRect = R(badge.rectTransform());
    auto settings =
        f.MakeButton("Settings", safe, kTopLeft, {30.f, -10.f}, {150.f, 150.f}, Round(Neutral("gear")));
    menu.settingsButton = R(settings.button);
    ui.menuUI = R(menu);
}

void BuildPreGame(const UIFactory& f, Transform& canvas, UIController& ui) {
    RectTransform& screen = Screen(f, "PreGame", canvas);
    auto& hud = screen.gameObject().AddComponent<UIPreGame>();
    Transform& safe = SafeArea(f, screen.transform());

    // Home, the ink bar and the coins share one row of 1080: Home ends at 30 + 150 = 180, the ink
    // bar runs from 204 to 686, and BuildCommon's coins start at 1080 - 30 - 340 = 710. That
    // leaves 24 on either side of the bar, so widening one of them means moving the others.
    auto home = f.MakeButton("Home", safe, kTopLeft, {30.f, -10.f}, {150.f, 150.f}, Round(Neutral("home")));
    hud.homeButton = R(home.button);

    // The ink bar: how much of the level's ink the army has used.
    // Between Home and the coins, so the enemy beyond stays in sight.
    Image& inkPanel = f.Panel("InkBar", safe, kTopLeft, {204.f, -20.f}, {482.f, 120.f}, UIColors::panel, 60);
    inkPanel.raycastTarget = false;
    f.Picture("InkIcon", inkPanel.transform(), kLeft, {24.f, 0.f}, {80.f, 80.f}, "ink", UIColors::white);
    Image& track = f.Panel("Track", inkPanel.transform(), kLeft, {110.f, 0.f}, {340.f, 52.f},
                           Color(1.f, 1.f, 1.f, 0.18f), 26);
    track.raycastTarget = false;
    Image& fill = f.Panel("Fill", track.transform(), kLeft, {0.f, 0.f}, {340.f, 52.f}, hud.startColor, 0);
    // The fill keeps the track's full size and shows a part of itself by its amount, so progress
    // changes one number and no layout. It starts at 0, an empty bar.
    fill.type = Image::Type::Filled;
    fill.fillMethod = Image::FillMethod::Horizontal;
    fill.SetFillAmount(0.f);
    fill.raycastTarget = false;
    hud.capBarRect = R(inkPanel.rectTransform());
    hud.capBarFillImage = R(fill);


    // Go is the screen's main action, between the two ways to take strokes back.
    const float rowY = kBottomPanelHeight - kSafeBottom + 60.f;
    // The row is measured from the safe area, which already starts kSafeBottom up, so it lands
    // kBottomPanelHeight + 60 above the screen's edge. Go covers -220 to 220, Undo -450 to -250
    // and Clear 250 to 450, with 30 free between them.
    auto go = f.MakeButton("Go", safe, kBottom, {0.f, rowY}, {440.f, 210.f}, UIFactory::Accent("sword", "GO!"));
    hud.goButton = R(go.button);
    auto undo = f.MakeButton("Undo", safe, kBottom, {-350.f, rowY}, {200.f, 190.f}, UIFactory::Secondary("undo", "UNDO"));
    hud.undoButton = R(undo.button);
    auto clear =
        f.MakeButton("Clear", safe, kBottom, {350.f, rowY}, {200.f, 190.f}, UIFactory::Secondary("clear", "CLEAR"));
    hud.clearButton = R(clear.button);

    // The hint over the drawing area until the first stroke.
    Image& hint = f.Panel("DrawHere", safe, kBottom, {0.f, rowY + 300.f}, {720.f, 120.f},
                          Color(0.07f, 0.11f, 0.22f, 0.6f), 60);
    // The hint lies over the drawing area, so it must let touches through or a first stroke could
    // not start on it.
    hint.raycastTarget = false;
    f.Picture("Icon", hint.transform(), kLeft, {30.f, 0.f}, {80.f, 80.f}, "ink", UIColors::gold);
    f.Label("Text", hint.transform(), kCentre, {40.f, 0.f}, {560.f, 100.f}, "Draw your army here!", 60);
    // Stored in UIController, unlike the other widgets here, so the hint can be switched without
    // going through UIPreGame.
    ui.drawHereText = R(hint.gameObject());
    ui.preGameUI = R(hud);
}

void BuildInGame(const UIFactory& f, Transform& canvas, UIController& ui, Built& out) {
    RectTransform& screen = Screen(f, "InGame", canvas);
    auto& hud = screen.gameObject().AddComponent<UIInGame>();
    Transform& safe = SafeArea(f, screen.transform());

    // Both armies, in the sides' colours.
    Image& counter = f.Panel("UnitCounter", safe, kTop, {0.f, -20.f}, {660.f, 140.f}, UIColors::panel, 70);
    counter.raycastTarget = false;
    hud.gameUnitCounterRect = R(counter.rectTransform());
    // A group of its own lets the counter fade independently of the screen's CanvasGroup.
    hud.gameUnitCounterCanvasGroup = R(counter.gameObject().AddComponent<CanvasGroup>());
    Image& own = f.Panel("Own", counter.transform(), kLeft, {20.f, 0.f}, {100.f, 100.f}, UIColors::playerSide, 0);
    own.sprite = f.Circle();
    f.Picture("Icon", own.transform(), kCentre, {0.f, 0.f}, {64.f, 64.f}, "shield", UIColors::white);
    // The badge ends at 20 + 100 = 120 and the number starts at 130, aligned to the badge. The
    // enemy side mirrors this from the right edge.
    hud.playerCountText = R(f.Label("PlayerCount", counter.transform(), kLeft, {130.f, 0.f}, {160.f, 100.f}, "0", 80,
                                    UIColors::white, TextAnchor::MiddleLeft));
    f.Label("Vs", counter.transform(), kCentre, {0.f, 0.f}, {100.f, 80.f}, "VS", 52, UIColors::gold);
    Image& foe = f.Panel("Foe", counter.transform(), kRight, {-20.f, 0.f}, {100.f, 100.f}, UIColors::enemySide, 0);
    foe.sprite = f.Circle();
    f.Picture("Icon", foe.transform(), kCentre, {0.f, 0.f}, {64.f, 64.f}, "sword", UIColors::white);
    hud.enemyCountText = R(f.Label("EnemyCount", counter.transform(), kRight, {-130.f, 0.f}, {160.f, 100.f}, "0",
                                   80, UIColors::white, TextAnchor::MiddleRight));

    auto speed = f.MakeButton("Speed", safe, kBottomRight, {-30.f, 420.f}, {200.f, 200.f},
                              UIFactory::Secondary("fast_forward", "1x"));
    hud.fastForwardButton = R(speed.button);
    // Frame, icon and label each get a handle, since the control may change its picture and its
    // "1x" text as well as move.
    hud.fastForwardRect = R(speed.rect);
    hud.fastForwardImage = R(speed.icon);
    hud.timeMultiplyValueText = R(speed.label);
    // The button reaches from 420 to 620, so the caption at 640 stands 20 above it.
    hud.timeMultiplyText = R(f.Label("SpeedLabel", safe, kBottomRight, {-10.f, 640.f}, {300.f, 60.f},
                                     "Speed it up!", 44));

    auto spectate = f.MakeButton("Spectator", safe, kBottomLeft, {30.f, 420.f}, {200.f, 200.f},
                                 UIFactory::Secondary("camera", "VIEW"));
    hud.enterSpectatorModeButton = R(spectate.button);
    // The camera controller needs the object rather than the button; Build passes it on once this
    // screen is finished.
    out.spectatorButton = &spectate.button->gameObject();

    // The spectator controls: the way back and two sticks at the bottom corners.
    RectTransform& section = f.Stretch("SpectatorSection", safe);
    // The unit counter ends 160 below the top, so at 180 the button starts 20 beneath it. As a
    // child of the section it disappears together with the sticks.
    auto back = f.MakeButton("SpectatorBack", section.transform(), kTopLeft, {30.f, -180.f}, {240.f, 140.f},
                             Neutral("arrow_left", "BACK"));
    hud.exitSpectatorModeButton = R(back.button);
    // The VirtualJoystick sits on the background disc. The knob gives up its raycasts so that a
    // finger set down on it still reaches the disc. The returned pointer belongs to the disc's
    // object.
    auto stick = [&f, &section](const char* name, Vector2 anchor, Vector2 pos, const char* caption) {
        Image& bg = f.Panel(name, section.transform(), anchor, pos, {320.f, 320.f}, Color(1.f, 1.f, 1.f, 0.22f), 0);
        bg.sprite = f.Circle();
        Image& knob = f.Panel("Knob", bg.transform(), kCentre, {0.f, 0.f}, {140.f, 140.f}, Color(1.f, 1.f, 1.f, 0.85f), 0);
        knob.sprite = f.Circle();
        knob.raycastTarget = false;
        f.Label("Caption", bg.transform(), kTop, {0.f, 56.f}, {320.f, 50.f}, caption, 40);
        auto& js = bg.gameObject().AddComponent<VirtualJoystick>();
        js.bgImg = R(bg);
        js.jsImg = R(knob);
        return &js;
    };
    out.moveStick = stick("MoveStick", kBottomLeft, {40.f, 40.f}, "MOVE");
    out.turnStick = stick("TurnStick", kBottomRight, {-40.f, 40.f}, "TURN");
    // The section is switched off after its parts are made; the handles and pointers to them stay
    // valid while it is hidden.
    section.gameObject().SetActive(false);
    out.spectatorSection = &section.gameObject();

    Image& card = f.Panel("Card", safe, kBottomLeft, {20.f, 20.f}, {360.f, 110.f}, UIColors::panel, 55);
    card.raycastTarget = false;
    hud.cardRect = R(card.rectTransform());
    hud.cardCanvasGroup = R(card.gameObject().AddComponent<CanvasGroup>());
    auto& cardInfo = card.gameObject().AddComponent<UILevelInfo>();
    cardInfo.currentLevel = R(f.Label("LevelText", card.transform(), kCentre, {0.f, 0.f}, {320.f, 90.f}, "Level 1", 56));

    // The countdown display stays inert: nothing in the game counts down.
    Image& timer = f.Panel("Timer", safe, kTopRight, {-30.f, -30.f}, {120.f, 120.f}, UIColors::panel, 0);
    timer.sprite = f.Circle();
    timer.type = Image::Type::Filled;
    timer.fillMethod = Image::FillMethod::Radial360;
    hud.timerImage = R(timer);
    hud.timerText = R(f.Label("TimerText", timer.transform(), kCentre, {0.f, 0.f}, {100.f, 80.f}, "", 48));
    timer.gameObject().SetActive(false);
    ui.inGameUI = R(hud);
}

// The sparkle of a star landing: a gold ring swelling behind it and small stars flying out.
UIBurst& StarBurst(const UIFactory& f, Transform& parent, Vector2 centre, float size) {
    // A small object that serves as the burst's origin. The position is set a second time after
    // the pivot moves to the middle, so centre really is the middle.
    RectTransform& at = f.Rect("Burst", parent, kTop, centre, {10.f, 10.f});
    at.SetPivot({0.5f, 0.5f});
    at.SetAnchoredPosition(centre);
    auto& burst = at.gameObject().AddComponent<UIBurst>();
    // The measures follow the star's size: for 260 the radius is 247, the ring 338 across and a
    // spark about 68.
    burst.radius = size * 0.95f;
    Image& glow = f.Panel("Ring", at.transform(), kCentre, {0.f, 0.f}, Vector2(size * 1.3f), UIColors::gold, 0);
    // Without a sprite library this falls back to the plain circle.
    glow.sprite = f.sprites() ? f.sprites()->Ring(0.07f) : f.Circle();
    glow.raycastTarget = false;
    glow.gameObject().SetActive(false);
    burst.glow = R(glow);
    // Ten sparks, gold at even and white at odd indices. They are created once and start hidden;
    // UIBurst gets handles and has no need to create any itself.
    for (int i = 0; i < 10; ++i) {
        const Color c = i % 2 ? UIColors::white : UIColors::gold;
        Image& piece = f.Picture("Spark", at.transform(), kCentre, {0.f, 0.f}, Vector2(size * 0.26f), "star", c);
        piece.raycastTarget = false;
        piece.gameObject().SetActive(false);
        burst.pieces.push_back(R(piece));
    }
    return burst;
}

// Builds the win and the fail panel in full. UIGameOver receives a handle to both and so can show
// one without the other.
void BuildGameOver(const UIFactory& f, Transform& canvas, UIController& ui) {
    RectTransform& screen = Screen(f, "GameOver", canvas);
    auto& over = screen.gameObject().AddComponent<UIGameOver>();
    f.FullScreen("Dim", screen.transform(), Color(0.02f, 0.04f, 0.1f, 0.6f));
    Transform& safe = SafeArea(f, screen.transform());

    // Win: the stars, the coins, the next unit, then the two ways on.
    RectTransform& win = f.Stretch("WinPanel", safe);
    f.Label("Title", win.transform(), kTop, {0.f, -130.f}, {980.f, 180.f}, "VICTORY!", 150, UIColors::gold);
    // The middle star hangs 40 higher and is larger. Its centre is at -320 - 130 = -450, that of
    // the outer ones at -360 - 105 = -465.
    const Vector2 starPos[3] = {{-250.f, -360.f}, {0.f, -320.f}, {250.f, -360.f}};
    const float starSize[3] = {210.f, 260.f, 210.f};
    for (int i = 0; i < 3; ++i) {
        const std::string n = "Star" + std::to_string(i + 1);
        // The unlit star remains as the empty slot. The burst is created next and the gold star
        // last, so the star draws over its own ring.
        f.Picture(n + "Slot", win.transform(), kTop, starPos[i], Vector2(starSize[i]), "star", UIColors::starOff);
        over.starBursts.push_back(R(StarBurst(f, win.transform(), starPos[i] - Vector2(0.f, starSize[i] * 0.5f), starSize[i])));
        Image& lit = f.Picture(n, win.transform(), kTop, starPos[i], Vector2(starSize[i]), "star", UIColors::gold);
        // Moving the pivot from the top edge to the middle would shift the star, so the position
        // drops by half its size to cover the slot exactly: -360 becomes -465 for an outer star.
        lit.rectTransform()->SetPivot({0.5f, 0.5f});
        lit.rectTransform()->SetAnchoredPosition(starPos[i] - Vector2(0.f, starSize[i] * 0.5f));
        // A scale of 0 hides the star while its object stays active, and from here it can grow out
        // of its centre. The z scale stays 1.
        lit.transform().SetLocalScale(Vector3(0.f, 0.f, 1.f));
        // Added in the same loop as the bursts, so star i and burst i belong together.
        over.stars.push_back(R(lit.gameObject()));
    }
    Image& reward = f.Panel("CoinReward", win.transform(), kTop, {0.f, -640.f}, {500.f, 150.f}, UIColors::panel, 75);
    reward.raycastTarget = false;
    reward.rectTransform()->SetPivot({0.5f, 0.5f});
    // The CoinEffect below uses the same centre at -690, so the coins start on the reward. Move
    // both together.
    reward.rectTransform()->SetAnchoredPosition({0.f, -690.f});
    f.Picture("CoinIcon", reward.transform(), kLeft, {30.f, 0.f}, {110.f, 110.f}, "coin", UIColors::gold);
    over.earnCoinText = R(f.Label("Amount", reward.transform(), kRight, {-40.f, 0.f}, {300.f, 120.f}, "+100", 96,
                                  UIColors::gold, TextAnchor::MiddleRight));
    over.coinRewardRect = R(reward.rectTransform());

    Image& unit = f.Panel("NextUnit", win.transform(), kTop, {0.f, -800.f}, {900.f, 250.f}, UIColors::panel, 60);
    unit.raycastTarget = false;
    over.unitUnlockHolder = R(unit.gameObject());
    Image& badge = f.Panel("UnitBadge", unit.transform(), kLeft, {40.f, 0.f}, {200.f, 200.f}, UIColors::secondary, 0);
    badge.sprite = f.Circle();
    badge.raycastTarget = false;
    Image& plain = f.Picture("Unit", badge.transform(), kCentre, {0.f, 0.f}, {130.f, 130.f}, "sword",
                             Color(1.f, 1.f, 1.f, 0.25f));
    Image& filled = f.Picture("UnitFill", badge.transform(), kCentre, {0.f, 0.f}, {130.f, 130.f}, "sword", UIColors::white);
    // The white copy lies exactly over the faint one and is revealed vertically by its amount, so
    // the unit seems to fill up. Both need the same sprite, place and size.
    filled.type = Image::Type::Filled;
    filled.fillMethod = Image::FillMethod::Vertical;
    filled.SetFillAmount(0.f);
    over.unlockableImage = R(plain);
    over.unlockableFillImage = R(filled);
    // The left margin of 280 clears the badge, which ends at 40 + 200 = 240. NewUnit takes the
    // same area, so the two are meant to be shown in turn and NewUnit starts hidden.
    RectTransform& bar = f.Stretch("Progress", unit.transform(), Vector4(280.f, 0.f, 40.f, 0.f));
    over.progress = R(bar.gameObject());
    f.Label("Caption", bar.transform(), kTop, {0.f, -40.f}, {560.f, 70.f}, "NEXT UNIT", 56, UIColors::white,
            TextAnchor::MiddleLeft);
    Image& track = f.Panel("Track", bar.transform(), kBottomLeft, {0.f, 60.f}, {400.f, 60.f},
                           Color(1.f, 1.f, 1.f, 0.18f), 30);
    track.raycastTarget = false;
    Image& fill = f.Panel("Fill", track.transform(), kLeft, {0.f, 0.f}, {400.f, 60.f}, UIColors::good, 0);
    fill.type = Image::Type::Filled;
    fill.SetFillAmount(0.f);
    fill.raycastTarget = false;
    over.progressFill = R(fill);
    // The panel's 900 less the margins of 280 and 40 leaves 580; the track's 400 and this text's
    // 170 fit into it side by side with 10 to spare.
    over.progressText = R(f.Label("Percent", bar.transform(), kBottomRight, {0.f, 55.f}, {170.f, 70.f}, "0%", 60,
                                  UIColors::white, TextAnchor::MiddleRight));
    RectTransform& news = f.Stretch("NewUnit", unit.transform(), Vector4(280.f, 0.f, 40.f, 0.f));
    f.Label("Caption", news.transform(), kTop, {0.f, -40.f}, {560.f, 80.f}, "NEW UNIT!", 72, UIColors::gold,
            TextAnchor::MiddleLeft);
    over.newUnitNameText = R(f.Label("Name", news.transform(), kBottom, {0.f, 50.f}, {560.f, 80.f}, "", 60,
                                     UIColors::white, TextAnchor::MiddleLeft));
    news.gameObject().SetActive(false);
    over.newUnitText = R(news.gameObject());

    // Next reaches from 200 to 410, so this button at 450 stands 40 above it.
    auto triple = f.MakeButton("TripleCoins", win.transform(), kBottom, {0.f, 450.f}, {620.f, 160.f},
                               UIFactory::Video("video", "x3 COINS"));
    over.tripleRewardAdButton = R(triple.button);
    auto next = f.MakeButton("Next", win.transform(), kBottom, {0.f, 200.f}, {620.f, 210.f},
                             UIFactory::Accent("arrow_right", "Lose It"));
    over.nextButton = R(next.button);
    // The label has its own handle so that the wording can change without touching the button.
    over.nextButtonText = R(next.label);
    over.win = R(win.gameObject());

    // The coins of the payout, flying from the reward to the counter.
    RectTransform& burst = f.Rect("CoinEffect", win.transform(), kTop, {0.f, -640.f}, {700.f, 500.f});
    burst.SetPivot({0.5f, 0.5f});
    burst.SetAnchoredPosition({0.f, -690.f});
    auto& effect = burst.gameObject().AddComponent<CoinEffect>();
    effect.startMoveDurationMin = 0.25f;
    effect.startMoveDurationMax = 0.4f;
    effect.endMoveDurationMin = 0.45f;
    effect.endMoveDurationMax = 0.7f;
    // A point inside the effect itself. The other target, endPoint, is the coin counter, which
    // does not exist yet; Build sets it after BuildCommon.
    effect.localEndPoint = R(f.Rect("End", burst.transform(), kCentre, {0.f, 0.f}, {10.f, 10.f}));
    // A fixed set of twelve coins, created hidden and handed over as handles, so a payout can
    // reuse them.
    for (int i = 0; i < 12; ++i) {
        Image& coin = f.Picture("Coin", burst.transform(), kCentre, {0.f, 0.f}, {90.f, 90.f}, "coin", UIColors::gold);
        coin.gameObject().SetActive(false);
        effect.coins.push_back(R(coin.rectTransform()));
    }
    // The holder is off as well, so showing coins takes both the holder and the single coins being
    // switched on.
    burst.gameObject().SetActive(false);
    over.coinEffect = R(effect);

    // Defeat: try again, or skip the level by a video.
    RectTransform& fail = f.Stretch("FailPanel", safe);
    f.Label("Title", fail.transform(), kTop, {0.f, -160.f}, {980.f, 180.f}, "DEFEAT", 150, UIColors::enemySide);
    f.Label("Subtitle", fail.transform(), kTop, {0.f, -340.f}, {900.f, 80.f}, "Your army has fallen.", 60);
    Image& fallen = f.Panel("Emblem", fail.transform(), kTop, {0.f, -470.f}, {320.f, 320.f}, UIColors::panel, 0);
    fallen.sprite = f.Circle();
    fallen.raycastTarget = false;
    f.Picture("Icon", fallen.transform(), kCentre, {0.f, 0.f}, {190.f, 190.f}, "shield", UIColors::neutralDark);
    f.Label("Hint", fail.transform(), kTop, {0.f, -840.f}, {900.f, 140.f}, "Draw more soldiers, or try other units!",
            54);
    // Skip reaches from 250 to 420, so Retry at 500 leaves 80 between the two.
    auto retry = f.MakeButton("Retry", fail.transform(), kBottom, {0.f, 500.f}, {640.f, 230.f},
                              UIFactory::Accent("undo", "RETRY"));
    over.retryLevelButton = R(retry.button);
    auto skip = f.MakeButton("Skip", fail.transform(), kBottom, {0.f, 250.f}, {560.f, 170.f},
                             UIFactory::Video("video", "SKIP LEVEL"));
    over.skipLevelButton = R(skip.button);
    over.fail = R(fail.gameObject());

    // Created after both panels and therefore above them. It is fully clear, so when switched on
    // it can catch touches without changing the picture.
    Image& block = f.FullScreen("InputBlock", screen.transform(), Color(0.f, 0.f, 0.f, 0.f));
    block.gameObject().SetActive(false);
    over.inputBlockPanel = R(block.gameObject());
    // UIGameOver reaches the ads through these two functions and not through the service directly.
    // The instance is looked up at each call, so it may be created later than the screen. Without
    // one the request is dropped and neither callback runs.
    over.videoAds = {[] { return AdService::IsVideoAvailable(); },
                     [](std::function<void(bool)> rewarded, std::function<void()> closed) {
                         if (AdService* ads = AdService::Instance()) ads->ShowVideoAd(std::move(rewarded), std::move(closed));
                     }};
    // A handle to the object, where most other screens store their component; Build has to fetch
    // UIGameOver from it again.
    ui.gameOverUI = R(screen.gameObject());
}

void BuildTutorial(const UIFactory& f, Transform& canvas, UIController& ui) {
    RectTransform& root = f.Stretch("Tutorial", canvas);
    auto& tut = root.gameObject().AddComponent<UITutorial>();
    Transform& safe = SafeArea(f, root.transform());
    // The boxes take no raycasts, so the player can carry out the hinted action even where a box
    // lies over the spot.
    auto hint = [&f, &safe](const char* name, Vector2 anchor, Vector2 pos, const char* icon, const char* text) {
        Image& box = f.Panel(name, safe, anchor, pos, {860.f, 170.f}, UIColors::panelLight, 50);
        box.raycastTarget = false;
        f.Picture("Icon", box.transform(), kLeft, {30.f, 0.f}, {110.f, 110.f}, icon, UIColors::secondary);
        f.Label("Text", box.transform(), kRight, {-30.f, 0.f}, {660.f, 140.f}, text, 54, UIColors::ink,
                TextAnchor::MiddleLeft);
        return R(box.gameObject());
    };
    // The same height as rowY in BuildPreGame; change both together. Go is 210 tall, so the second
    // hint at goRow + 260 stands 50 above it.
    const float goRow = kBottomPanelHeight - kSafeBottom + 60.f;
    tut.step1Tutorial = hint("Step1", kCentre, {0.f, 120.f}, "ink", "Drag your finger over the ground to draw soldiers");
    tut.step2Tutorial = hint("Step2", kBottom, {0.f, goRow + 260.f}, "sword", "Tap GO! and watch them fight");
    tut.step3Tutorial = hint("Step3", kTop, {0.f, -200.f}, "fast_forward", "Tap the arrows to speed up the battle");
    ui.tutorialUI = R(tut);
}

void BuildSettings(const UIFactory& f, Transform& canvas, UIController& ui) {
    RectTransform& root = f.Stretch("SettingsScreen", canvas);
    auto& settings = root.gameObject().AddComponent<UISettings>();
    Image& backdrop = f.FullScreen("Backdrop", root.transform(), Color(0.02f, 0.04f, 0.1f, 0.72f));
    // The group sits on the backdrop, while the box is a child of the root. Fading it dims the
    // backdrop alone, and the box can be animated separately through popupBoxRect.
    settings.panelImage = R(backdrop.gameObject().AddComponent<CanvasGroup>());
    // Taller than the switches alone need, for the social row, and raised so
    // its lower edge stays where it was, clear of the menu's Play.
    Image& box = f.Panel("Box", root.transform(), kCentre, {0.f, 170.f}, {880.f, 1120.f}, UIColors::panelLight, 60);
    settings.popupBoxRect = R(box.rectTransform());
    f.Label("Title", box.transform(), kTop, {0.f, -50.f}, {700.f, 120.f}, "SETTINGS", 90, UIColors::ink);
    // Starts from the secondary look and recolours it as switched on. The result carries button,
    // label and icon, and UISettings keeps all three so that it can show the other state. The
    // calls below step by 220 for buttons 180 tall, leaving 40 between them.
    auto toggle = [&f, &box](const char* name, float y, const char* icon, const char* text) {
        UIFactory::ButtonLook look = UIFactory::Secondary(icon, text);
        look.face = UIColors::good;
        look.lip = UIColors::goodDark;
        look.fontSize = 64;
        return f.MakeButton(name, box.transform(), kTop, {0.f, y}, {680.f, 180.f}, look);
    };
    auto sound = toggle("SoundToggle", -230.f, "sound_on", "Sound: On");
    settings.soundToggleButton = R(sound.button);
    settings.soundText = R(sound.label);
    settings.soundIcon = R(sound.icon);
    auto vib = toggle("VibrationToggle", -450.f, "vibration", "Vibration: On");
    settings.vibrationToggleButton = R(vib.button);
    settings.vibrationText = R(vib.label);
    settings.vibrationIcon = R(vib.icon);
    auto gfx = toggle("GraphicsToggle", -670.f, "camera", "Graphics: Full");
    settings.graphicsToggleButton = R(gfx.button);
    settings.graphicsText = R(gfx.label);
    settings.graphicsIcon = R(gfx.icon);
    // Sharing, rating and the game services: a row of round buttons with captions.
    auto& handlers = box.gameObject().AddComponent<UIButton>();
    struct Social {
        const char* name;
        const char* icon;
        const char* caption;
        // A pointer to a member function, so a new button needs one more row in the table and a
        // larger loop count, not a handler of its own.
        void (UIButton::*handler)();
    };
    const Social social[] = {{"Share", "arrow_right", "SHARE", &UIButton::Share},
                             {"Rate", "star", "RATE", &UIButton::Rate},
                             {"Like", "heart", "LIKE", &UIButton::Like},
                             {"Leaderboard", "sword", "RANKS", &UIButton::Leaderboard},
                             {"Achievements", "check", "GOALS", &UIButton::Achievements}};
    for (int i = 0; i < 5; ++i) {
        const Social& s = social[i];
        // Places the buttons at -320, -160, 0, 160 and 320. The captions are 160 wide, equal to
        // the step, so they meet without overlapping.
        const float x = -320.f + 160.f * static_cast<float>(i);
        auto b = f.MakeButton(s.name, box.transform(), kTop, {x, -870.f}, {130.f, 130.f}, Round(Neutral(s.icon)));
        f.Label(std::string(s.name) + "Caption", box.transform(), kTop, {x, -1005.f}, {160.f, 44.f}, s.caption, 32,
                UIColors::ink);
        Ref<UIButton> h = R(handlers);
        // The handle and the method pointer are copied, because the table and s are gone by the
        // time of a click. A destroyed UIButton makes the click do nothing.
        b.button->onClick.Add([h, fn = s.handler] {
            if (UIButton* u = h.get()) (u->*fn)();
        });
    }
    settings.versionText =
        R(f.Label("Version", box.transform(), kBottom, {0.f, 24.f}, {600.f, 56.f}, "Version", 40, UIColors::ink));
    UIFactory::ButtonLook close = Round(Neutral("close"));
    close.face = UIColors::danger;
    close.lip = UIColors::dangerDark;
    close.labelColor = UIColors::white;
    // The offset of 30 in both directions lets the button stick out over the box's corner.
    auto closeButton = f.MakeButton("SettingsClose", box.transform(), kTopRight, {30.f, 30.f}, {150.f, 150.f}, close);
    settings.closeButton = R(closeButton.button);
    ui.settingsUI = R(settings);
}

// Takes two canvases: the shared widgets go on the game canvas, and the loading cover goes on
// coverCanvas.
void BuildCommon(const UIFactory& f, Transform& canvas, Transform& coverCanvas, UIController& ui) {
    RectTransform& root = f.Stretch("Common", canvas);
    auto& common = root.gameObject().AddComponent<UICommon>();
    Transform& safe = SafeArea(f, root.transform());

    // The coin balance, top right on every screen but the battle.
    Image& coins = f.Panel("Coins", safe, kTopRight, {-30.f, -20.f}, {340.f, 120.f}, UIColors::panel, 60);
    coins.raycastTarget = false;
    f.Picture("CoinIcon", coins.transform(), kLeft, {14.f, 0.f}, {96.f, 96.f}, "coin", UIColors::gold);
    auto& balance = coins.gameObject().AddComponent<UIGameCurrencyBalance>();
    balance.currencyText = R(f.Label("Balance", coins.transform(), kRight, {-30.f, 0.f}, {200.f, 100.f}, "0", 68,
                                     UIColors::white, TextAnchor::MiddleRight));
    // Build also uses this component's rectangle as the place the payout coins fly to.
    common.gameCurrencyBalance = R(balance);

    // The deploy buttons' panel along the bottom edge; it slides away in battle.
    const float height = kBottomPanelHeight + kSafeBottom;
    // A child of the root and not of the safe area, so the panel reaches the screen's real lower
    // edge; its height includes kSafeBottom to make up for that.
    RectTransform& bottom = RectTransform::Create(f.scene(), "BottomPanel", &root.transform());
    bottom.SetAnchors({0.f, 0.f}, {1.f, 0.f});
    bottom.SetPivot({0.5f, 0.f});
    bottom.SetSizeDelta({0.f, height});
    Image& strip = bottom.gameObject().AddComponent<Image>();
    strip.color = UIColors::panel;
    strip.sprite = f.Rounded(48);
    strip.type = Image::Type::Sliced;
    RectTransform& holder = RectTransform::Create(f.scene(), "DeployButtons", &bottom.transform());
    // Hung from the panel's top, so the lowest kSafeBottom stays free of buttons. BuildDeployBar
    // hides this holder and puts its own strip in its place when it finds this UICommon.
    holder.SetAnchors({0.f, 1.f}, {0.f, 1.f});
    holder.SetPivot({0.f, 1.f});
    holder.SetSizeDelta({1400.f, kBottomPanelHeight});
    common.buttomRect = R(bottom);
    common.deployButtonsHolderRect = R(holder);
    // The pivot is at the bottom, so moving down by the full height puts the panel's top edge on
    // the screen's lower edge. A different pivot or height needs a different value.
    common.bottomDownY = -height;

    auto gift = f.MakeButton("Gift", safe, kBottomRight, {-30.f, kBottomPanelHeight - kSafeBottom + 300.f},
                             {170.f, 170.f}, Round(UIFactory::Secondary("gift", "")));
    gift.face->color = UIColors::gold;
    // The button's own image is the darker lip behind the face, so both have to be recoloured to
    // turn the secondary look gold.
    gift.button->gameObject().GetComponent<Image>()->color = UIColors::goldDark;
    common.giftScrollButton = R(gift.button);
    common.giftButtonBgImage = R(gift.face);

    // The loading cover, on its own canvas above every screen.
    Image& cover = f.FullScreen("LoadingCover", coverCanvas, Color(0.07f, 0.11f, 0.22f, 1.f));
    f.Label("Title", cover.transform(), kCentre, {0.f, 120.f}, {960.f, 180.f}, "INKFIELD", 150, UIColors::gold);
    f.Label("Loading", cover.transform(), kCentre, {0.f, -60.f}, {700.f, 80.f}, "Loading...", 56);
    // The cover starts fully opaque and hides the screens until something lowers its alpha through
    // this handle.
    common.m_FadeImage = R(cover);
    ui.commonUI = R(common);
}

void BuildCameraRig(Scene& scene, Built& out) {
    GameObject& rig = scene.CreateGameObject("CameraController");
    auto& cam = rig.AddComponent<Cam::CameraController>();
    // The main camera is expected in the scene already and is only looked up; without
    // MainCamParent both handles stay empty. The spectator camera is created here.
    if (GameObject* pivot = scene.Find("MainCamParent")) {
        cam.mainCamParent = R(*pivot);
        cam.mainCamera = R(pivot->GetComponentInChildren<Camera>(true));
    }
    // Three levels with separate jobs: the holder is switched on and off, the pivot is the point
    // to move and turn, and the camera keeps a fixed offset from it.
    GameObject& holder = scene.CreateGameObject("SpectatorCamHolder");
    GameObject& pivot = scene.CreateGameObject("SpectatorCamParent", &holder.transform());
    pivot.transform().SetPosition({0.f, 0.f, -20.f});
    GameObject& specCam = scene.CreateGameObject("Spectator Camera", &pivot.transform());
    // With the pivot at z = -20 the camera starts at z = -42 and 14 up. Tilted by 30 degrees, it
    // looks at the ground about 14 / tan 30 = 24 ahead, close to the pivot, so turning the pivot
    // swings the view around that spot.
    specCam.transform().SetLocalPosition({0.f, 14.f, -22.f});
    specCam.transform().SetLocalEulerAngles({30.f, 0.f, 0.f});
    auto& camera = specCam.AddComponent<Camera>();
    camera.fieldOfView = 60.f;
    // The same shape as the canvases' reference, 1080 / 1920.
    camera.referenceAspect = 9.f / 16.f;
    camera.farClipPlane = 400.f;
    // Off from the start, so the spectator camera is not active next to the main one.
    holder.SetActive(false);
    cam.spectatorCamHolder = R(holder);
    cam.spectatorCamParent = R(pivot);
    cam.spectatorCam = R(specCam);
    cam.spectatorCamera = R(camera);
    out.camera = &cam;
}

// The drawing area's edge, on the ground: where the army may stand.
GameObject& BuildDrawAreaLine(Scene& scene) {
    GameObject& go = scene.CreateGameObject("DrawAreaLine");
    auto& line = go.AddComponent<LineRenderer>();
    // A rectangle 20 wide and 33 deep, from z = -45 to z = -12. It lies 0.08 above y = 0 so that
    // it does not flicker against the ground.
    line.SetPositions({{-10.f, 0.08f, -12.f}, {10.f, 0.08f, -12.f}, {10.f, 0.08f, -45.f}, {-10.f, 0.08f, -45.f}});
    // Four points give three sides; the loop draws the fourth from the last point back to the
    // first.
    line.loop = true;
    line.SetWidth(0.25f);
    line.SetColor(Color(1.f, 1.f, 1.f, 0.75f));
    return go;
}

}  // namespace

void Build(Scene& scene) {
    UIFactory f(scene);
    GameObject& root = scene.CreateGameObject("UI");
    // Kept inactive while the tree is built, so the components do not wake up before their handles
    // are set.
    root.SetActive(false);

    GameObject& services = scene.CreateGameObject("Services", &root.transform());
    services.AddComponent<AudioSource>();
    services.AddComponent<SoundManager>();
    services.AddComponent<VibrationManager>();
    services.AddComponent<GraphicsManager>();

    Canvas& game = MakeCanvas(scene, "GameCanvas", kGameCanvasOrder, &root.transform());
    Canvas& cover = MakeCanvas(scene, "CoverCanvas", kCoverCanvasOrder, &root.transform());
    GameObject& uiObject = scene.CreateGameObject("UIController", &root.transform());
    auto& ui = uiObject.AddComponent<UIController>();
    ui.gameCanvas = R(game);

    Built built;
    // Only creates the cameras and notes the controller. Its sticks and buttons are connected at
    // the end, because BuildInGame has yet to make them.
    BuildCameraRig(scene, built);
    Transform& c = game.transform();
    // Screens created later draw above earlier ones on the same canvas. Common follows GameOver so
    // that the coin counter stays visible over the dimmed result screen; the tutorial and the
    // settings come above both.
    BuildMenu(f, c, ui);
    BuildPreGame(f, c, ui);
    BuildInGame(f, c, ui, built);
    BuildGameOver(f, c, ui);
    BuildCommon(f, c, cover.transform(), ui);
    BuildTutorial(f, c, ui);
    BuildSettings(f, c, ui);
    // The shop and the config panel hang under the root and not on the game canvas.
    ShopBuilder::BuildShop(f, root.transform(), ui);
    ConfigPanelBuilder::Build(f, root.transform());
    GameObject& map = f.Stretch("EnvironmentMap", c).gameObject();
    ui.environmentMapUI = R(map.AddComponent<UIEnvironmentMap>());

    // Added after the screens because the lines below follow the handles that the builders stored;
    // called earlier, those would be empty.
    auto& anim = game.gameObject().AddComponent<UICanvasAnimator>();
    anim.menu = R(ui.menuUI->gameObject());
    anim.preGame = R(ui.preGameUI->gameObject());
    anim.inGame = R(ui.inGameUI->gameObject());
    anim.gameOver = ui.gameOverUI;
    // The later phases' screens wake when their phase comes.
    for (GameObject* later : {&ui.preGameUI->gameObject(), &ui.inGameUI->gameObject(), ui.gameOverUI.get(),
                              &ui.settingsUI->gameObject()})
        later->SetActive(false);
    // Joins two screens: the effect comes from BuildGameOver and the counter from BuildCommon, so
    // this is the first place where both exist.
    if (auto* over = ui.gameOverUI->GetComponent<UIGameOver>())
        if (RectTransform* coins = ui.commonUI->gameCurrencyBalance->GetComponent<RectTransform>())
            over->coinEffect->endPoint = R(coins);
    ui.canvasAnim = R(anim);
    ui.lineCanvas = R(BuildDrawAreaLine(scene));

    // BuildCameraRig always sets the camera, so the pointer can be followed without a test. The
    // sticks, the button and the section come from BuildInGame in the same way.
    Cam::CameraController& cam = *built.camera;
    cam.cameraMoverJs = R(built.moveStick);
    cam.cameraRotatorJs = R(built.turnStick);
    cam.spectatorModeButton = R(built.spectatorButton);
    cam.spectatorSection = R(built.spectatorSection);
    // Everything is linked by now. The screens switched off above stay off, since activating the
    // root does not change their own state.
    root.SetActive(true);
}

// Joins the deploy bar to the screens whichever was built first. It finds its objects by name and
// does nothing if either tree is missing. A second call finds the bar in the panel and sets the
// same values again.
void AdoptDeployBar(Scene& scene) {
    GameObject* ui = scene.Find("UI");
    GameObject* deployCanvas = scene.Find("DeployCanvas");
    if (!ui || !deployCanvas) return;
    // The path repeats the names given in Build and BuildCommon; renaming one of those objects
    // leaves this null, and the bar stays where it is.
    Transform* panel = ui->transform().Find("GameCanvas/Common/BottomPanel");
    // The bar may already hang in the panel (the drawing stage put it there).
    Transform* bar = deployCanvas->transform().Find("DeployBar");
    if (!bar && panel) bar = panel->Find("DeployBar");
    Transform* inkVideo = deployCanvas->transform().Find("InkVideo");
    if (panel && bar) {
        // The strip rides in the common bar's panel, which slides it in for
        // the drawing stage and away for the battle.
        bar->SetParent(panel, false);
        if (auto* rt = bar->gameObject().GetComponent<RectTransform>()) {
            // BuildDeployBar fixed the bar to the lower edge. Here it hangs from the panel's top
            // at kBottomPanelHeight, which keeps the buttons out of the lowest kSafeBottom.
            rt->SetAnchors({0.f, 1.f}, {1.f, 1.f});
            rt->SetPivot({0.5f, 1.f});
            rt->SetAnchoredPosition({0.f, 0.f});
            rt->SetSizeDelta({0.f, kBottomPanelHeight});
        }
        // The panel has a backdrop of its own, so the bar's is made clear; the image component
        // itself remains.
        if (auto* back = bar->gameObject().GetComponent<Image>()) back->color.a = 0.f;
    }
    if (inkVideo) {
        // The extra-ink offer stays on its own canvas, laid out like the
        // screens, just under the ink bar it refills.
        if (auto* c = deployCanvas->GetComponent<Canvas>()) {
            c->scaleMode = Canvas::ScaleMode::Expand;
            c->referenceResolution = {1080.f, 1920.f};
        }
        if (auto* rt = inkVideo->gameObject().GetComponent<RectTransform>()) {
            // This canvas has no safe area, so kSafeTop is subtracted by hand. The ink bar ends 20
            // + 120 = 140 below the safe top, so 160 leaves a gap of 20. From 295 the offer, 320
            // wide, reaches 615 and stays within the bar's 204 to 686.
            rt->SetAnchors(kTopLeft, kTopLeft);
            rt->SetPivot(kTopLeft);
            rt->SetAnchoredPosition({295.f, -kSafeTop - 160.f});
        }
    }
}

// Adds its components to objects the caller has made, so it should run once for a given pair.
// Navigation drives the cover only through the function set at the end and needs to know nothing
// about images.
void StyleLoadingCover(Navigation& navigation, GameObject& canvas, GameObject& panel) {
    canvas.AddComponent<RectTransform>();
    Canvas& c = canvas.AddComponent<Canvas>();
    c.scaleMode = Canvas::ScaleMode::Expand;
    c.sortingOrder = kNavigationCanvasOrder;
    RectTransform& rt = panel.AddComponent<RectTransform>();
    rt.Stretch();
    Image& img = panel.AddComponent<Image>();
    // The same colour as the cover in BuildCommon, so a change from one to the other does not
    // show. This one starts fully clear.
    img.color = Color(0.07f, 0.11f, 0.22f, 0.f);
    Ref<Image> ref(&img);
    // Keeps a Ref, so a fade that goes on after the panel is destroyed is ignored. Assigning it
    // replaces whatever function was set before.
    navigation.applyPanelAlpha = [ref](float a) {
        if (ref) ref->SetAlpha(a);
    };
}

}  // namespace GameCanvasBuilder
