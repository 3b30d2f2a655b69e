#include "game/scene/PopUpBuilder.h"

#include <string>

#include "game/scene/GameCanvasBuilder.h"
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
constexpr Vector2 kCentre{0.5f, 0.5f}, kTop{0.5f, 1.f}, kBottom{0.5f, 0.f};
constexpr Vector2 kBoxSize{900.f, 720.f};
constexpr Vector2 kButtonSize{380.f, 170.f};
constexpr float kButtonY = 56.f;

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
    p.root->SetActive(false);
    p.canvas = &s.CreateGameObject(name + "Canvas", &p.root->transform());
    p.canvas->AddComponent<RectTransform>();
    Canvas& c = p.canvas->AddComponent<Canvas>();
    c.scaleMode = Canvas::ScaleMode::Expand;
    c.referenceResolution = {1080.f, 1920.f};
    c.sortingOrder = sortingOrder;
    p.panel = &f.FullScreen("Panel", p.canvas->transform(), Color(0.02f, 0.04f, 0.1f, 0.f));
    Image& box = f.Panel("PopUpBox", p.canvas->transform(), kCentre, {0.f, 40.f}, kBoxSize, UIColors::panelLight, 60);
    box.rectTransform()->SetPivot({0.5f, 0.5f});
    box.rectTransform()->SetAnchoredPosition({0.f, 40.f});
    p.box = &box.gameObject();
    // A coloured band behind the title, so the box reads as a game's popup.
    Image& band = f.Panel("Band", box.transform(), kTop, {0.f, 0.f}, {kBoxSize.x, 170.f}, UIColors::secondary, 60);
    band.raycastTarget = false;
    p.title = &f.Label("Title", band.transform(), kCentre, {0.f, 0.f}, {800.f, 130.f}, "", 80);
    p.details = &f.Label("Details", box.transform(), kCentre, {0.f, 30.f}, {800.f, 260.f}, "", 56, UIColors::ink,
                         TextAnchor::MiddleCenter, false);
    p.details->wrap = true;
    return p;
}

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
}
}  // namespace PopUpBuilder
