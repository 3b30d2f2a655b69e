/*
 * Builds the popup objects and fills in the references their components work with. Frame makes the
 * shared part, an inactive root with canvas, backdrop, box, title and message; Build then adds the
 * component and buttons, stores the references and activates the root last, so that the component
 * wakes with its fields set. The ad screen follows the same order with a layout of its own.
 * Sorting orders stack the results: the rate prompt lowest, then PopUp, IncentivePopUp, and the ad
 * ten above the navigation canvas.
 */
#include "game/scene/PopUpBuilder.h"

#include <string>

#include "game/scene/GameCanvasBuilder.h"
#include "game/services/AdPlaceholder.h"
#include "game/services/RateService.h"
#include "game/ui/IncentivePopUp.h"
#include "game/ui/PopUp.h"
#include "game/ui/UIFactory.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace PopUpBuilder {
namespace {
// Anchor points as fractions of the parent, with y pointing up: kTop is the middle of its upper
// edge, kBottom the middle of its lower edge.
constexpr Vector2 kCentre{0.5f, 0.5f}, kTop{0.5f, 1.f}, kBottom{0.5f, 0.f};
constexpr Vector2 kBoxSize{900.f, 720.f};
constexpr Vector2 kButtonSize{380.f, 170.f};
constexpr float kButtonY = 56.f;

// Borrowed pointers to objects the scene owns, meant to be turned into Refs while the popup is
// being built.
struct Parts {
    GameObject* root;
    GameObject* canvas;
    Image* panel;
    GameObject* box;
    Text* title;
    Text* details;
};

// A popup in the look of the screens: on its own canvas with the screens'
// reference size, a dimming backdrop that takes every touch meant for what
// lies under it, and a light rounded box with a dark title and message.
Parts Frame(const UIFactory& f, const std::string& name, int sortingOrder) {
    Scene& s = f.scene();
    Parts p{};
    p.root = &s.CreateGameObject(name);
    // Switched off before anything is added, so the caller can wire its component in peace. The
    // caller has to activate the root itself; otherwise the component never wakes.
    p.root->SetActive(false);
    p.canvas = &s.CreateGameObject(name + "Canvas", &p.root->transform());
    p.canvas->AddComponent<RectTransform>();
    Canvas& c = p.canvas->AddComponent<Canvas>();
    c.scaleMode = Canvas::ScaleMode::Expand;
    c.referenceResolution = {1080.f, 1920.f};
    c.sortingOrder = sortingOrder;
    // The backdrop starts with alpha 0. Its Image is handed on as the component's panel, which
    // gives the component the means to fade it.
    p.panel = &f.FullScreen("Panel", p.canvas->transform(), Color(0.02f, 0.04f, 0.1f, 0.f));
    Image& box = f.Panel("PopUpBox", p.canvas->transform(), kCentre, {0.f, 40.f}, kBoxSize, UIColors::panelLight, 60);
    // With the pivot in the middle, the position set next means the centre of the box, and scaling
    // the box grows it evenly from there. The position is set again after the pivot because the
    // same numbers refer to a different point once the pivot changes.
    box.rectTransform()->SetPivot({0.5f, 0.5f});
    box.rectTransform()->SetAnchoredPosition({0.f, 40.f});
    p.box = &box.gameObject();
    // A coloured band behind the title, so the box reads as a game's popup.
    Image& band = f.Panel("Band", box.transform(), kTop, {0.f, 0.f}, {kBoxSize.x, 170.f}, UIColors::secondary, 60);
    // The band is decoration and must not catch touches itself.
    band.raycastTarget = false;
    p.title = &f.Label("Title", band.transform(), kCentre, {0.f, 0.f}, {800.f, 130.f}, "", 80);
    p.details = &f.Label("Details", box.transform(), kCentre, {0.f, 30.f}, {800.f, 260.f}, "", 56, UIColors::ink,
                         TextAnchor::MiddleCenter, false);
    // Messages are filled in later and can be longer than the 800 wide label, so they break into
    // lines.
    p.details->wrap = true;
    return p;
}

// Places a button at the shared height above the box's lower edge. The look is taken by value, so
// setting the font size here leaves the caller's copy alone.
UIFactory::ButtonParts MakeButton(const UIFactory& f, const std::string& name, GameObject& box, float x,
                                UIFactory::ButtonLook look) {
    look.fontSize = 68;
    return f.MakeButton(name, box.transform(), kBottom, {x, kButtonY}, kButtonSize, look);
}
}  // namespace

void Build(Scene& scene) {
    UIFactory f(scene);
    {
        Parts p = Frame(f, "PopUp", GameCanvasBuilder::kPopupCanvasOrder);
        auto& popup = p.root->AddComponent<PopUp>();
        // Button centres lie 410 apart and the buttons are 380 wide, which leaves a gap of 30. The
        // accepting button stands on the right.
        auto yes = MakeButton(f, "Yes", *p.box, 205.f, UIFactory::Accent("check", "Yes"));
        auto no = MakeButton(f, "No", *p.box, -205.f, UIFactory::Secondary("close", "No"));
        popup.canvas = Ref<GameObject>(p.canvas);
        popup.panel = Ref<Image>(p.panel);
        popup.popUpBox = Ref<GameObject>(p.box);
        popup.titleTextValue = Ref<Text>(p.title);
        popup.detailsTextValue = Ref<Text>(p.details);
        popup.submit = Ref<Button>(yes.button);
        popup.cancel = Ref<Button>(no.button);
        popup.submitTextValue = Ref<Text>(yes.label);
        popup.cancelTextValue = Ref<Text>(no.label);
        p.root->SetActive(true);
    }
    {
        // One order above PopUp, so this one is drawn over it if both are open.
        Parts p = Frame(f, "IncentivePopUp", GameCanvasBuilder::kPopupCanvasOrder + 1);
        auto& popup = p.root->AddComponent<IncentivePopUp>();
        auto ok = MakeButton(f, "OK", *p.box, 0.f, UIFactory::Accent("check", "OK"));
        popup.canvas = Ref<GameObject>(p.canvas);
        popup.panel = Ref<Image>(p.panel);
        popup.popUpBox = Ref<GameObject>(p.box);
        popup.titleText = Ref<Text>(p.title);
        popup.detailsText = Ref<Text>(p.details);
        popup.button = Ref<Button>(ok.button);
        popup.buttonTextValue = Ref<Text>(ok.label);
        p.root->SetActive(true);
    }
    {
        // The rate-us prompt: five stars and Later, under the shared popups.
        Parts p = Frame(f, "RatePrompt", GameCanvasBuilder::kPopupCanvasOrder - 1);
        auto& rate = p.root->AddComponent<RateService>();
        p.title->SetText("Enjoying the game?");
        p.details->SetText("Tap the stars to rate us!");
        // The message moves from 30 up to 120 to make room for the row of stars centred at -40.
        p.details->GetComponent<RectTransform>()->SetAnchoredPosition({0.f, 120.f});
        for (int i = 0; i < 5; ++i) {
            UIFactory::ButtonLook look = UIFactory::Accent("star", "");
            look.round = true;
            // The stars' x runs -320, -160, 0, 160, 320; at 140 wide they stand 20 apart. Object
            // names count from 1 while the array counts from 0, so "RateStar1" is stars[0].
            auto star = f.MakeButton("RateStar" + std::to_string(i + 1), p.box->transform(), kCentre,
                                     {-320.f + 160.f * static_cast<float>(i), -40.f}, {140.f, 140.f}, look);
            rate.stars[i] = Ref<Button>(star.button);
        }
        auto later = MakeButton(f, "RateLater", *p.box, 0.f, UIFactory::Secondary("close", "Later"));
        rate.laterButton = Ref<Button>(later.button);
        rate.canvas = Ref<GameObject>(p.canvas);
        rate.panel = Ref<Image>(p.panel);
        rate.popUpBox = Ref<GameObject>(p.box);
        p.root->SetActive(true);
    }
}

// The root hangs under parent, unlike those made by Frame, and shares parent's active state: if
// parent is inactive, activating the root at the end does not wake the component until parent is
// activated too.
void BuildAdPlaceholder(Scene& scene, Transform& parent) {
    UIFactory f(scene);
    GameObject& root = scene.CreateGameObject("AdPlaceholder", &parent);
    root.SetActive(false);
    auto& ad = root.AddComponent<AdPlaceholder>();
    GameObject& canvas = scene.CreateGameObject("AdCanvas", &root.transform());
    canvas.AddComponent<RectTransform>();
    Canvas& c = canvas.AddComponent<Canvas>();
    c.scaleMode = Canvas::ScaleMode::Expand;
    c.referenceResolution = {1080.f, 1920.f};
    c.sortingOrder = GameCanvasBuilder::kNavigationCanvasOrder + 10;  // over every screen, popup and fade
    // Opaque and taking every touch: nothing of the game shows or reacts under the ad.
    Image& screen = f.FullScreen("AdScreen", canvas.transform(), Color(0.08f, 0.09f, 0.13f, 1.f));
    screen.raycastTarget = true;
    Image& card = f.Panel("AdCard", screen.transform(), kCentre, {0.f, 80.f}, {860.f, 860.f}, UIColors::secondary, 60);
    // The title and countdown start empty and are kept as Refs for the component to fill; the body
    // text is fixed, so no reference to it is stored.
    ad.titleText = Ref<Text>(&f.Label("AdTitle", card.transform(), kCentre, {0.f, 250.f}, {800.f, 130.f}, "", 76));
    f.Label("AdBody", card.transform(), kCentre, {0.f, 40.f}, {780.f, 200.f}, "Simulated ad network", 50,
            UIColors::white, TextAnchor::MiddleCenter, false);
    ad.countdownText =
        Ref<Text>(&f.Label("AdCountdown", card.transform(), kCentre, {0.f, -200.f}, {780.f, 120.f}, "", 64));
    UIFactory::ButtonLook close = UIFactory::Secondary("close", "");
    close.round = true;
    // Anchored to the screen's upper right corner rather than the card's, and inset by 60 both
    // ways.
    auto closeButton = f.MakeButton("AdClose", screen.transform(), {1.f, 1.f}, {-60.f, -60.f}, {150.f, 150.f}, close);
    ad.closeButton = Ref<Button>(closeButton.button);
    ad.canvas = Ref<GameObject>(canvas);
    root.SetActive(true);
}
}  // namespace PopUpBuilder
