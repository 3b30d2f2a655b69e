/*
 * Puts one character at a time in front of a single preview camera, or plays a recorded clip
 * through a video player. The live preview, the tile pictures and the unit icons share that
 * camera, its holders and the characters already made, so each drawing starts from ShowCharacter,
 * which clears away the one before. Item names are first turned into numbers and indexes, and
 * Character makes and keeps the unit for a number. The pictures change the camera for one drawing
 * and put its view back.
 */
#include "game/shop/VideoController.h"

#include "game/combat/PlayerController.h"
#include "game/combat/PlayerView.h"
#include "game/effects/SpawnSparkle.h"
#include "game/flow/AddressableController.h"
#include "game/flow/Controller.h"
#include "game/scene/ActiveRagdollAnimationTarget.h"
#include "game/scene/ContentDefs.h"
#include "game/scene/SideLook.h"
#include "game/ui/ModelIcons.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ragdoll/Puppet.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/video/VideoClip.h"
#include "platform/video/VideoPlayer.h"

namespace {
void Show(const Ref<GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}

// A unit made for looking at: it keeps its animation and its look but has
// no agent, no behaviour and no body that physics moves.
void Tame(GameObject& unit) {
    for (PlayerView* v : unit.GetComponentsInChildren<PlayerView>(true)) v->SetEnabled(false);
    for (NavMeshAgent* a : unit.GetComponentsInChildren<NavMeshAgent>(true)) a->SetEnabled(false);
    for (Puppet* p : unit.GetComponentsInChildren<Puppet>(true)) p->SetMode(PuppetMode::Kinematic);
    for (ActiveRagdollAnimationTarget* t : unit.GetComponentsInChildren<ActiveRagdollAnimationTarget>(true))
        t->isStatic = true;
    for (Rigidbody* b : unit.GetComponentsInChildren<Rigidbody>(true)) b->SetIsKinematic(true);
    for (SpawnSparkle* s : unit.GetComponentsInChildren<SpawnSparkle>(true)) s->TurnOff();
}
}  // namespace

// At most two digits are taken, which also keeps n small. "item_12" builds 1, then 1 * 10 + 2 =
// 12; "item_", "item_123" and "item_1a" all give 0.
int VideoController::ItemNumber(const std::string& itemName) {
    static const std::string kPrefix = "item_";
    if (itemName.rfind(kPrefix, 0) != 0 || itemName.size() > kPrefix.size() + 2) return 0;
    int n = 0;
    for (std::size_t i = kPrefix.size(); i < itemName.size(); ++i) {
        if (itemName[i] < '0' || itemName[i] > '9') return 0;
        n = n * 10 + (itemName[i] - '0');
    }
    return n;
}

int VideoController::ShopIndex(const std::string& itemName) {
    const int n = ItemNumber(itemName);
    // Names outside the range share 0 with "item_9", so an unknown item previews that character
    // instead of failing.
    return n >= 9 && n <= 14 ? n - 9 : 0;
}

int VideoController::ClipIndex(const std::string& itemName) {
    const int i = ShopIndex(itemName);
    return i == 5 ? 0 : i;
}

void VideoController::Awake() {
    if (videoPlayer) videoPlayer->gameObject().SetActive(false);
    ClearTexture(videoRenderTexture.get());
    ResetAnimationRefs();
}

void VideoController::ClearTexture(RenderTexture* texture) const {
    if (texture) texture->Clear(textureClearColor);
}

void VideoController::ResetAnimationRefs() {
    ClearTexture(unlockRenderTexture.get());
    Show(unlockAnimCameraHolder, false);
    Show(unlockAnimCharHolder, false);
    if (unlockAnimCamera) unlockAnimCamera->targetTexture.reset();
    auto reset = [](const Ref<GameObject>& c) {
        if (!c) return;
        c->SetActive(false);
        // Position and rotation go back to the start, but not the scale: a character 4.4 tall
        // keeps the 2.2 / 4.4 = 0.5 it got when made.
        c->transform().SetLocalPosition(Vector3(0.f));
        c->transform().SetLocalRotation(Quat::identity);
    };
    for (const Ref<GameObject>& c : chars) reset(c);
    for (const Ref<GameObject>& c : storeChars) reset(c);
}

// Numbers run from 1 to chars.size(). A failure leaves the slot empty, so a later call tries again
// once the unit's template has loaded.
GameObject* VideoController::Character(int n) {
    if (n < 1 || n > static_cast<int>(chars.size())) return nullptr;
    Ref<GameObject>& slot = chars[static_cast<std::size_t>(n - 1)];
    if (slot) return slot.get();
    Controller* c = Controller::self();
    AddressableController* addr = c ? c->addressableController() : nullptr;
    TemplatePtr t = addr ? addr->GetPlayerPrefab(n - 1) : nullptr;
    AssetCatalogue* cat = scene().engine() ? scene().engine()->GetSystem<AssetCatalogue>() : nullptr;
    if (!t || !cat || !unlockAnimCharHolder) {
        Log::Warn("preview: the unit of item_{} is not loaded yet", n);
        return nullptr;
    }
    GameObject* unit = cat->Instantiate(*t, scene(), Vector3(0.f), Quat::identity, &unlockAnimCharHolder->transform(), false);
    if (!unit) return nullptr;
    Tame(*unit);
    // Dressed as the player's own side.
    if (PlayerView* pv = unit->GetComponentInChildren<PlayerView>(true)) {
        pv->self = true;
        // The controller is not null here: without one there is no template, and the method has
        // returned above.
        if (PlayerController* pc = c->playerController()) pv->SetBodyMaterial(pc->selfPlayerMaterial);
        pv->SetOtherMaterial(pv->otherSelfMaterial);
    }
    // Its side's cue at once: a picture may be drawn before the cue would follow the colours.
    for (SideLook* side : unit->GetComponentsInChildren<SideLook>(true)) side->Apply(true);
    unit->transform().SetLocalPosition(Vector3(0.f));
    unit->transform().SetLocalRotation(Quat::identity);
    // A giant is shown as tall as the others: the preview frames a soldier.
    if (const UnitDef* def = t->Definition<UnitDef>(); def && def->look.height > kPreviewHeight)
        unit->transform().SetLocalScale(Vector3(kPreviewHeight / def->look.height));
    slot = Ref<GameObject>(unit);
    // Items from 9 on also go into the shop's list: item_9 at 0, item_11 at 2. ShowAttackAnimation
    // reads the character from there, not from the return value.
    if (n >= 9 && n - 9 < static_cast<int>(storeChars.size())) storeChars[static_cast<std::size_t>(n - 9)] = slot;
    return unit;
}

void VideoController::ShowCharacter(GameObject* character, float cameraHeight, const Color& background) {
    // Has to come first: the reset hides the characters and both holders and drops the camera's
    // texture, which the lines below set again.
    ResetAnimationRefs();
    if (Camera* cam = unlockAnimCamera.get()) {
        Vector3 p = cam->transform().localPosition();
        p.y = cameraHeight;
        cam->transform().SetLocalPosition(p);
        cam->targetTexture = unlockRenderTexture;
    }
    if (MeshRenderer* bg = bgMeshRenderer.get()) bg->material().color = background;
    // With no character the stage is still shown, with just its background.
    if (character) character->SetActive(true);
    Show(unlockAnimCameraHolder, true);
    Show(unlockAnimCharHolder, true);
}

void VideoController::ShowAttackAnimation(const std::string& itemName) {
    const int index = ShopIndex(itemName);
    Character(index + 9);
    ShowCharacter(index < static_cast<int>(storeChars.size()) ? storeChars[static_cast<std::size_t>(index)].get()
                                                              : nullptr,
                  kStoreCameraHeight, storeMaterialColor);
}

void VideoController::ShowUnlockAnimation(int index) {
    // The index is the item number here, counted from 1, not a shop index.
    ShowCharacter(Character(index), kUnlockCameraHeight, unlockMaterialColor);
}

bool VideoController::DrawPortrait(const std::string& itemName, const std::shared_ptr<RenderTexture>& target) {
    RenderSystem* render = scene().engine() ? scene().engine()->GetSystem<RenderSystem>() : nullptr;
    Camera* cam = unlockAnimCamera.get();
    if (!render || !render->hasGL() || !cam || !target) return false;
    const int index = ShopIndex(itemName);
    ShowAttackAnimation(itemName);
    GameObject* character = index < static_cast<int>(storeChars.size()) ? storeChars[static_cast<std::size_t>(index)].get() : nullptr;
    if (!character) return false;
    // Closer than the live preview: a tile's picture is small.
    auto live = cam->targetTexture;
    const float fov = cam->fieldOfView;
    cam->targetTexture = target;
    cam->fieldOfView = fov * kPortraitZoom;
    // Draws between the changed and the restored settings: a view of 60 is narrowed to 60 * 0.8 =
    // 48 for this picture alone.
    render->RenderCamera(*cam);
    cam->fieldOfView = fov;
    cam->targetTexture = live;
    return true;
}

SpritePtr VideoController::UnitIcon(int n) {
    ModelIcons* icons = ModelIcons::Instance();
    if (!icons) return nullptr;
    const std::string key = "unit:" + std::to_string(n);
    // A kept icon needs neither the GPU nor the character, so it is looked for before them.
    if (SpritePtr kept = icons->Find(key)) return kept;
    RenderSystem* render = scene().engine() ? scene().engine()->GetSystem<RenderSystem>() : nullptr;
    Camera* cam = unlockAnimCamera.get();
    if (!render || !render->hasGL() || !cam) return nullptr;
    GameObject* character = Character(n);
    if (!character) return nullptr;
    ShowCharacter(character, kStoreCameraHeight, storeMaterialColor);
    // Alone on a clear background: the button's tile shows through.
    MeshRenderer* bg = bgMeshRenderer.get();
    // Background and floor are put back after the capture, with no return in between, so a failed
    // capture does not leave the stage bare.
    if (bg) bg->SetEnabled(false);
    Show(floor, false);
    const float fov = cam->fieldOfView;
    cam->fieldOfView = fov * kIconZoom;
    SpritePtr icon = icons->Capture(key, *cam, ModelIcons::kUnitSize, ModelIcons::kUnitSize, {.clear = false});
    cam->fieldOfView = fov;
    if (bg) bg->SetEnabled(true);
    Show(floor, true);
    // Unlike DrawPortrait, this leaves nothing posed. A live preview that was up when the icon was
    // first drawn is gone and has to be shown again.
    ResetAnimationRefs();
    return icon;
}

void VideoController::PlayVideo(const std::string& itemName) {
    VideoPlayer* player = videoPlayer.get();
    if (!player) return;
    player->gameObject().SetActive(true);
    // Comes before the clip is set because StopVideo drops the player's clip and clears the
    // texture.
    StopVideo(itemName);
    const int clip = ClipIndex(itemName);
    // A list too short for the index gives a null clip rather than a read past its end.
    player->clip = clip < static_cast<int>(videoClips.size()) ? videoClips[static_cast<std::size_t>(clip)] : nullptr;
    player->targetTexture = videoRenderTexture;
    player->isLooping = true;
    player->Play();
}

// The name is not used: one player serves all items. Clearing the texture takes away the last
// frame, which would otherwise stay in it.
void VideoController::StopVideo(const std::string&) {
    VideoPlayer* player = videoPlayer.get();
    if (!player) return;
    if (player->isPlaying()) player->Stop();
    ClearTexture(videoRenderTexture.get());
    player->clip.reset();
}
