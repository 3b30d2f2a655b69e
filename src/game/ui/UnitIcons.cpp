/*
 * Puts unit pictures on the deploy buttons when the loaded event is raised, asking the video
 * controller for each one and leaving a button as it was if there is no picture.
 */
#include "game/ui/UnitIcons.h"

#include "game/draw/DeployButtonView.h"
#include "game/draw/DeployController.h"
#include "game/flow/AddressableController.h"
#include "game/flow/Controller.h"
#include "game/shop/VideoController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {
// The picture is larger than the glyph it replaces: a figure needs the room.
constexpr Vector2 kPictureSize{124.f, 124.f};
constexpr float kPictureY = 32.f;  // clear of the name under it
}  // namespace

void UnitIcons::OnEnable() {
    Listen(AddressableController::OnPlayersDoneLoaded, [this] { Apply(); });
}

int UnitIcons::Apply() {
    Controller* c = Controller::self();
    DeployController* deploy = c ? c->deployController() : nullptr;
    if (!deploy || !video) return 0;
    int pictured = 0;
    for (const Ref<DeployButtonView>& b : deploy->deployButtons)
        if (b && Apply(*b)) ++pictured;
    return pictured;
}

bool UnitIcons::Apply(DeployButtonView& button) {
    Image* image = button.image.get();
    if (!image) return false;
    // Button indices are one lower than the number asked for here: button 0 asks for unit 1.
    SpritePtr icon = video->UnitIcon(button.index + 1);
    if (!icon) return false;
    // An up-to-date button still counts as pictured, so repeated calls to Apply return the same
    // total without redoing the layout.
    if (image->sprite == icon) return true;
    image->sprite = icon;
    image->color = Color(1.f, 1.f, 1.f, 1.f);
    image->preserveAspect = true;
    if (RectTransform* rt = image->rectTransform()) {
        rt->sizeDelta = kPictureSize;
        rt->anchoredPosition.y = kPictureY;
    }
    // Hidden only once a picture is set, so a button never loses both.
    if (Transform* initials = button.transform().Find("Initials")) initials->gameObject().SetActive(false);
    return true;
}
