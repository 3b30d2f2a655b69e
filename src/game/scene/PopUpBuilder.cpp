#include "game/scene/PopUpBuilder.h"

#include <string>

#include "game/ui/IncentivePopUp.h"
#include "game/ui/PopUp.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace PopUpBuilder {
namespace {
const Color kBox{0.97f, 0.96f, 0.93f, 1.f};
const Color kInk{0.12f, 0.14f, 0.2f, 1.f};
const Color kYes{0.2f, 0.62f, 0.32f, 1.f};
const Color kNo{0.42f, 0.46f, 0.54f, 1.f};

struct Parts {
    GameObject* root;
    GameObject* canvas;
    Image* panel;
    GameObject* box;
    Text* title;
    Text* details;
};

SpritePtr Rounded(Scene& s, int r) {
    UISystem* ui = s.engine() ? s.engine()->GetSystem<UISystem>() : nullptr;
    return ui ? ui->sprites().RoundedRect(r) : nullptr;
}

Image& Picture(Scene& s, const std::string& name, Transform& parent, Vector2 pos, Vector2 size, Color c, int radius) {
    RectTransform& rt = RectTransform::Create(s, name, &parent);
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    Image& img = rt.gameObject().AddComponent<Image>();
    img.color = c;
    img.sprite = radius > 0 ? Rounded(s, radius) : nullptr;
    if (img.sprite) img.type = Image::Type::Sliced;
    return img;
}

Text& Label(Scene& s, const std::string& name, Transform& parent, Vector2 pos, Vector2 size, int fontSize, Color c,
            FontStyle style) {
    RectTransform& rt = RectTransform::Create(s, name, &parent);
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    Text& t = rt.gameObject().AddComponent<Text>();
    t.fontSize = fontSize;
    t.color = c;
    t.fontStyle = style;
    t.alignment = TextAnchor::MiddleCenter;
    return t;
}

Parts Frame(Scene& s, const std::string& name, int sortingOrder) {
    Parts p{};
    p.root = &s.CreateGameObject(name);
    p.root->SetActive(false);
    p.canvas = &s.CreateGameObject(name + "Canvas", &p.root->transform());
    p.canvas->AddComponent<RectTransform>();
    p.canvas->AddComponent<Canvas>().sortingOrder = sortingOrder;
    // The backdrop takes every touch meant for what lies under the popup.
    RectTransform& back = RectTransform::Create(s, "Panel", &p.canvas->transform());
    back.Stretch();
    p.panel = &back.gameObject().AddComponent<Image>();
    p.panel->color = Color(0.f, 0.f, 0.f, 0.f);
    Image& box = Picture(s, "PopUpBox", p.canvas->transform(), {0.f, 60.f}, {880.f, 640.f}, kBox, 48);
    box.raycastTarget = true;
    p.box = &box.gameObject();
    p.title = &Label(s, "Title", box.transform(), {0.f, 210.f}, {800.f, 110.f}, 72, kInk, FontStyle::Bold);
    p.details = &Label(s, "Details", box.transform(), {0.f, 40.f}, {780.f, 220.f}, 48, kInk, FontStyle::Regular);
    p.details->wrap = true;
    return p;
}

Button& ButtonIn(Scene& s, const std::string& name, Transform& parent, Vector2 pos, Color face, Text*& label) {
    Image& img = Picture(s, name, parent, pos, {340.f, 150.f}, face, 40);
    img.raycastTarget = true;
    Button& b = img.gameObject().AddComponent<Button>();
    b.targetGraphic = Ref<Graphic>(&img);
    label = &Label(s, "Text", img.transform(), {0.f, 0.f}, {320.f, 130.f}, 60, Color(1, 1, 1, 1), FontStyle::Bold);
    return b;
}
}  // namespace

void Build(Scene& scene) {
    {
        Parts p = Frame(scene, "PopUp", 200);
        auto& popup = p.root->AddComponent<PopUp>();
        Text *yesText = nullptr, *noText = nullptr;
        Button& yes = ButtonIn(scene, "Yes", p.box->transform(), {190.f, -200.f}, kYes, yesText);
        Button& no = ButtonIn(scene, "No", p.box->transform(), {-190.f, -200.f}, kNo, noText);
        popup.canvas = Ref<GameObject>(p.canvas);
        popup.panel = Ref<Image>(p.panel);
        popup.popUpBox = Ref<GameObject>(p.box);
        popup.titleTextValue = Ref<Text>(p.title);
        popup.detailsTextValue = Ref<Text>(p.details);
        popup.submit = Ref<Button>(&yes);
        popup.cancel = Ref<Button>(&no);
        popup.submitTextValue = Ref<Text>(yesText);
        popup.cancelTextValue = Ref<Text>(noText);
        p.root->SetActive(true);
    }
    {
        Parts p = Frame(scene, "IncentivePopUp", 210);
        auto& popup = p.root->AddComponent<IncentivePopUp>();
        Text* okText = nullptr;
        Button& ok = ButtonIn(scene, "OK", p.box->transform(), {0.f, -200.f}, kYes, okText);
        okText->SetText("OK");
        popup.canvas = Ref<GameObject>(p.canvas);
        popup.panel = Ref<Image>(p.panel);
        popup.popUpBox = Ref<GameObject>(p.box);
        popup.titleText = Ref<Text>(p.title);
        popup.detailsText = Ref<Text>(p.details);
        popup.button = Ref<Button>(&ok);
        popup.buttonTextValue = Ref<Text>(okText);
        p.root->SetActive(true);
    }
}
}  // namespace PopUpBuilder
