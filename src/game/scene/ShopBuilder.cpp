/*
 * Builds the shop screen, the unlock popup, the 3D preview both show, and the store's product
 * lists. BuildShop makes the preview rig first because the images need its render textures, then
 * lays out the screen and passes its parts to UIShop as Refs, and ends with the popup.
 * AddControllers is separate and fills StoreManager. Tiles and products are tied together by the
 * item id and the index into kShopPrices, and the coin amounts appear in two places, so changes to
 * either have to be made on both sides.
 */
#include "game/scene/ShopBuilder.h"

#include <memory>
#include <string>

#include "game/flow/UnitType.h"
#include "game/scene/DrawStageBuilder.h"
#include "game/shop/ItemInfo.h"
#include "game/shop/PurchaseManager.h"
#include "game/shop/StoreManager.h"
#include "game/shop/UIShop.h"
#include "game/shop/UIUnlockPopup.h"
#include "game/shop/VideoController.h"
#include "game/ui/UnitIcons.h"
#include "game/style/Palette.h"
#include "game/ui/UIController.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIFactory.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/video/VideoPlayer.h"

namespace ShopBuilder {

namespace {
constexpr Vector2 kTopLeft{0.f, 1.f}, kTop{0.5f, 1.f}, kTopRight{1.f, 1.f};
constexpr Vector2 kLeft{0.f, 0.5f}, kCentre{0.5f, 0.5f}, kRight{1.f, 0.5f}, kBottom{0.5f, 0.f}, kBottomLeft{0.f, 0.f}, kBottomRight{1.f, 0.f};
// Margins kept free at the top and bottom of the screen; positions of the shop's parts are
// measured inside them.
constexpr float kSafeTop = 110.f, kSafeBottom = 60.f;
constexpr int kPreviewWidth = 720, kPreviewHeight = 480;
constexpr Vector2 kIconSize{160.f, 120.f};
// Twice kIconSize in both directions, so the portrait has the same 4:3 shape as the icon it fills.
constexpr int kPortraitWidth = 320, kPortraitHeight = 240;

template <class T>
Ref<T> R(T& t) {
    // The click handlers capture such a Ref and test get() before use, so a click that outlives
    // its target does nothing.
    return Ref<T>(&t);
}

// The canvases made here share a 1080 by 1920 reference size, which is the unit for the positions
// and sizes in this code. The order decides which canvas lies on top.
Canvas& MakeCanvas(Scene& scene, const char* name, int order, Transform& parent) {
    GameObject& go = scene.CreateGameObject(name, &parent);
    go.AddComponent<RectTransform>();
    Canvas& c = go.AddComponent<Canvas>();
    c.scaleMode = Canvas::ScaleMode::Expand;
    c.referenceResolution = {1080.f, 1920.f};
    c.sortingOrder = order;
    return c;
}

// Takes the first character of each word: "Spear Man" gives "SM". The flag is set again by each
// space, so leading or doubled spaces add nothing, and an empty name gives an empty string. It
// goes byte by byte and so expects single-byte first letters.
std::string Initials(const std::string& name) {
    std::string s;
    bool start = true;
    for (char ch : name) {
        if (start && ch != ' ') s += ch;
        start = ch == ' ';
    }
    return s;
}

// The camera, the holder of the posed characters and the backdrop behind
// them, far below the field; the camera draws into a texture of its own.
VideoController& BuildPreviewRig(Scene& scene, Transform& parent) {
    GameObject& object = scene.CreateGameObject("VideoController", &parent);
    auto& video = object.AddComponent<VideoController>();
    // Without an engine or a render system the textures stay null, but the rig is still built, so
    // the references in VideoController are set either way.
    RenderSystem* render = scene.engine() ? scene.engine()->GetSystem<RenderSystem>() : nullptr;
    if (render) {
        video.unlockRenderTexture = render->CreateRenderTexture(kPreviewWidth, kPreviewHeight);
        video.videoRenderTexture = render->CreateRenderTexture(kPreviewWidth, kPreviewHeight);
    }
    video.storeMaterialColor = Palette::Hex(0x3b5f8f);
    video.unlockMaterialColor = Palette::Hex(0x6b4a9a);

    GameObject& camHolder = scene.CreateGameObject("PreviewCameraHolder", &object.transform());
    // Set in world space, so the rig ends up at kPreviewDepth wherever parent stands. The
    // characters' holder is placed at z 0, hence the -4.6 here.
    camHolder.transform().SetPosition({0.f, kPreviewDepth, -4.6f});
    GameObject& camObject = scene.CreateGameObject("PreviewCamera", &camHolder.transform());
    camObject.transform().SetLocalPosition({0.f, VideoController::kStoreCameraHeight, 0.f});
    // Looking a little down at a unit standing 4.6 ahead.
    camObject.transform().SetLocalEulerAngles({17.f, 0.f, 0.f});
    Camera& cam = camObject.AddComponent<Camera>();
    cam.fieldOfView = 34.f;
    cam.depth = -10.f;
    // Enough for the rig, whose backdrop stands 9.6 ahead of the camera along z, while cutting off
    // anything further away than 40.
    cam.farClipPlane = 40.f;
    cam.backgroundColor = video.storeMaterialColor;
    video.unlockAnimCameraHolder = R(camHolder);
    video.unlockAnimCamera = R(cam);

    GameObject& chars = scene.CreateGameObject("PreviewCharacters", &object.transform());
    chars.transform().SetPosition({0.f, kPreviewDepth + 2.6f, 0.f});
    // The unit faces the camera.
    chars.transform().SetEulerAngles({0.f, 180.f, 0.f});
    video.unlockAnimCharHolder = R(chars);
    // Both lists get their full length now, with empty entries, so that slots can be filled by
    // index in any order.
    video.chars.resize(kUnitTypeCount);
    video.storeChars.resize(kShopItemCount);

    GameObject& bg = scene.CreateGameObject("PreviewBackdrop", &chars.transform());
    // The holder is turned half round, so local z -5 lands at world z +5, behind the unit as the
    // camera sees it. The quad's own half turn cancels the holder's and leaves it with no world
    // rotation.
    bg.transform().SetLocalPosition({0.f, 2.f, -5.f});
    bg.transform().SetLocalEulerAngles({0.f, 180.f, 0.f});
    bg.transform().SetLocalScale({30.f, 20.f, 1.f});
    bg.AddComponent<MeshFilter>().mesh = Mesh::Primitive(PrimitiveType::Quad);
    // A material of its own instead of one from the shared colour cache, so recolouring the
    // backdrop leaves other objects alone.
    auto& bgRenderer = bg.AddComponent<MeshRenderer>(Material::Create(video.storeMaterialColor, false));
    video.bgMeshRenderer = R(bgRenderer);
    GameObject& floor = scene.CreateGameObject("PreviewFloor", &chars.transform());
    // Only scaled: with no local position of its own the floor lies at the holder's origin, the
    // point the characters stand on.
    floor.transform().SetLocalScale({3.f, 1.f, 3.f});
    floor.AddComponent<MeshFilter>().mesh = Mesh::Primitive(PrimitiveType::Plane);
    floor.AddComponent<MeshRenderer>(Material::Create(Palette::Hex(0x9ccc6c)));
    video.floor = R(floor);

    GameObject& player = scene.CreateGameObject("PreviewVideo", &object.transform());
    video.videoPlayer = R(player.AddComponent<VideoPlayer>());
    // The same camera draws the deploy buttons' pictures of their units.
    object.AddComponent<UnitIcons>().video = R(video);
    return video;
}

// Shows a render texture inside parent, shrunk by the insets. Only the texture's id is passed on,
// so whoever holds the shared_ptr, here VideoController or ItemInfo, has to keep it for as long as
// the image is shown. With a null texture the image is created without one. Touches pass through
// to whatever lies below.
RawImage& PreviewImage(const UIFactory& f, Transform& parent, const std::string& name, Vector4 insets,
                       const std::shared_ptr<RenderTexture>& texture) {
    RawImage& img = f.Stretch(name, parent, insets).gameObject().AddComponent<RawImage>();
    if (texture) img.SetTexture(texture->textureId());
    img.raycastTarget = false;
    return img;
}

// Builds one tile at pos, measured from the grid's upper left corner. The index i counts from 0
// and selects the price; adding kFirstShopItem gives the item number used for the id, the display
// name and the UnitType. The render system may be null, and the tile then keeps its initials.
ItemInfo& BuildTile(const UIFactory& f, Transform& grid, int i, Vector2 pos, Vector2 size, UIShop& shop,
                    RenderSystem* render) {
    const int item = kFirstShopItem + i;
    // The same form of id that ConfigureProducts gives the product; if the two drift apart, the
    // tile no longer names a product in the store.
    const std::string id = "item_" + std::to_string(item);
    const std::string display = DrawStageBuilder::DisplayName(item);
    // The selection frame sits under the tile and shows around it.
    Image& frame = f.Panel("Frame:" + id, grid, kTopLeft, pos - Vector2(12.f, -12.f), size + Vector2(24.f, 24.f),
                           UIColors::gold, 44);
    // Moving the corner by 12 left and 12 up and adding 24 to the size leaves an even border of
    // 12: a 290 by 245 tile gets a 314 by 269 frame. The frame is created before the tile so that
    // it is drawn beneath it.
    frame.raycastTarget = false;
    UIFactory::ButtonLook look = UIFactory::Secondary("", "");
    look.face = UIColors::panelLight;
    look.lip = UIColors::neutralDark;
    auto parts = f.MakeButton("Tile:" + id, grid, kTopLeft, pos, size, look);
    GameObject& tile = parts.button->gameObject();
    Transform& face = parts.face->transform();
    auto& info = tile.AddComponent<ItemInfo>();
    info.itemName = id;
    info.itemDisplayName = display;
    info.itemPrice = kShopPrices[i];
    // The key is the same for each tile; what tells them apart is itemName.
    info.key = "key_selected_character";
    info.unitType = static_cast<UnitType>(item);
    info.shop = R(shop);
    info.button = R(*parts.button);
    info.itemBGImage = R(*parts.face);
    info.selectedImage = R(frame);
    info.purchaseableBGColor = UIColors::panelLight;
    info.alreadyPurchasedBGColor = Palette::Hex(0xdff3e0);
    info.purchaseableColor = UIColors::accent;
    info.alreadyPurchasedColor = UIColors::good;

    // The character's picture (the shop draws it once its unit has loaded);
    // the initials show until then, and where nothing can be drawn.
    Image& icon = f.Panel("Icon", face, kTop, {0.f, -12.f}, kIconSize, Palette::kSelfLight, 18);
    icon.raycastTarget = false;
    f.Label("Initials", icon.transform(), kCentre, {0.f, 0.f}, {140.f, 80.f}, Initials(display), 54);
    info.itemIconImage = R(icon);
    if (render) {
        info.portrait = render->CreateRenderTexture(kPortraitWidth, kPortraitHeight);
        // The portrait lies over the initials, and a new texture may hold leftover pixels, so it
        // is cleared before it can be seen.
        info.portrait->Clear();
        info.portraitImage = R(PreviewImage(f, icon.transform(), "Portrait", Vector4(4.f), info.portrait));
    }
    // Text widths follow the tile: at 290 wide the name gets 266, which leaves 12 free on either
    // side.
    info.itemNameText = R(f.Label("Name", face, kTop, {0.f, -130.f}, {size.x - 24.f, 42.f}, display, 34, UIColors::ink));
    // The badge: "Purchase", or "Purchased" once owned.
    Image& badge = f.Panel("Badge", face, kBottom, {0.f, 10.f}, {size.x - 40.f, 50.f}, UIColors::accent, 25);
    badge.raycastTarget = false;
    // The badge image and its text are stored separately so that the colour and the wording can
    // both change when the item is bought.
    info.purchaseImage = R(badge);
    info.purchaseText = R(f.Label("BadgeText", badge.transform(), kCentre, {0.f, 0.f}, {size.x - 60.f, 42.f},
                                  ItemInfo::PURCHASE, 30, UIColors::ink));
    // Lock overlay: a padlock over the dimmed icon and the price under it.
    RectTransform& lock = f.Rect("Lock", face, kTop, {0.f, -12.f}, kIconSize);
    Image& dim = f.Panel("Dim", lock.transform(), kCentre, {0.f, 0.f}, kIconSize, Color(0.08f, 0.1f, 0.16f, 0.3f), 18);
    dim.raycastTarget = false;
    // A small padlock in the corner: the character stays in view.
    Image& padlock = f.Panel("LockBadge", lock.transform(), kTopLeft, {6.f, -6.f}, {44.f, 44.f}, UIColors::ink, 22);
    padlock.raycastTarget = false;
    f.Picture("LockIcon", padlock.transform(), kCentre, {0.f, 0.f}, {28.f, 28.f}, "lock", UIColors::white);
    Image& pill = f.Panel("PricePill", lock.transform(), kBottom, {0.f, -6.f}, {130.f, 42.f}, UIColors::ink, 21);
    pill.raycastTarget = false;
    f.Picture("Coin", pill.transform(), kLeft, {8.f, 0.f}, {32.f, 32.f}, "coin", UIColors::gold);
    // Taken from the same table entry as info.itemPrice, so the price shown and the price held by
    // the tile start out equal.
    info.itemPriceText = R(f.Label("Price", pill.transform(), kRight, {-10.f, 0.f}, {82.f, 38.f},
                                   std::to_string(kShopPrices[i]), 30, UIColors::white, TextAnchor::MiddleRight));
    // The lock and the owned mark are both built for each tile and neither is hidden here.
    // ItemInfo receives a reference to each and has to show the one that fits.
    info.lockRect = R(lock);
    RectTransform& owned = f.Rect("Owned", face, kTopRight, {-8.f, -8.f}, {64.f, 64.f});
    Image& check = f.Panel("Check", owned.transform(), kCentre, {0.f, 0.f}, {64.f, 64.f}, UIColors::good, 0);
    check.sprite = f.Circle();
    check.raycastTarget = false;
    f.Picture("CheckIcon", owned.transform(), kCentre, {0.f, 0.f}, {40.f, 40.f}, "check", UIColors::white);
    info.purchasedRect = R(owned);
    // Captures a Ref rather than the local reference, because the click comes long after this
    // function has returned and the tile may be gone by then.
    parts.button->onClick.Add([ref = R(info)] {
        if (ItemInfo* it = ref.get()) it->SelectCharacter();
    });
    return info;
}

// The look of a coin pack button, labelled with the bare amount: 5000 reads "5000".
UIFactory::ButtonLook PackLook(int coins) {
    UIFactory::ButtonLook look = UIFactory::Secondary("coin", std::to_string(coins));
    look.face = UIColors::good;
    look.lip = UIColors::goodDark;
    look.fontSize = 48;
    return look;
}

// Builds the window that presents a newly unlocked unit and connects it to the game over screen.
// That connection needs ui.gameOverUI to be set already; if it is missing or has no UIGameOver,
// the popup is still built but the game over screen gets no reference to it.
void BuildUnlockPopup(const UIFactory& f, Transform& parent, const VideoController& video, UIController& ui) {
    Canvas& canvas = MakeCanvas(f.scene(), "UnlockPopupCanvas", kUnlockPopupCanvasOrder, parent);
    auto& popup = canvas.gameObject().AddComponent<UIUnlockPopup>();
    RectTransform& root = f.Stretch("UnlockPopup", canvas.transform());
    // Starts fully transparent and is handed to the popup as its panel, like the backdrops of the
    // shared popups.
    Image& panel = f.FullScreen("Backdrop", root.transform(), Color(0.f, 0.f, 0.f, 0.f));
    Image& box = f.Panel("Box", root.transform(), kCentre, {0.f, 40.f}, {900.f, 1270.f}, UIColors::panelLight, 56);
    Transform& b = box.transform();
    f.Label("Ribbon", b, kTop, {0.f, -40.f}, {800.f, 70.f}, "NEW UNIT", 56, UIColors::accentDark);
    popup.titleTextValue = R(f.Label("Title", b, kTop, {0.f, -120.f}, {820.f, 110.f}, "", 96, UIColors::ink));
    Image& frame = f.Panel("PreviewFrame", b, kTop, {0.f, -250.f}, {600.f, 600.f}, UIColors::video, 40);
    frame.raycastTarget = false;
    // Uses the texture the shop's own preview uses, so the two images show the same picture of the
    // rig.
    popup.unitVideoImage = R(PreviewImage(f, frame.transform(), "Preview", Vector4(14.f), video.unlockRenderTexture));
    // The square frame shows the middle of the wide preview, unstretched.
    const float side = (1.f - static_cast<float>(kPreviewHeight) / static_cast<float>(kPreviewWidth)) / 2.f;
    // The texture is 720 by 480, so side is (1 - 480/720) / 2, or one sixth. The image shows u
    // from 1/6 to 5/6, which is pixels 120 to 600: a 480 by 480 square. Changing the preview's
    // size keeps this right as long as it is wider than high.
    popup.unitVideoImage->uvRect = {side, 0.f, 1.f - side, 1.f};
    popup.unitImage = R(f.Picture("UnitPicture", frame.transform(), kBottomRight, {-10.f, 10.f}, {120.f, 120.f},
                                  "star", UIColors::gold));
    popup.detailsTextValue = R(f.Label("Details", b, kTop, {0.f, -875.f}, {820.f, 130.f}, "", 48, UIColors::ink));
    auto great = f.MakeButton("UnlockGreat", b, kBottom, {0.f, 40.f}, {520.f, 160.f}, UIFactory::Accent("check", "Great"));
    popup.submit = R(*great.button);
    popup.submitTextValue = R(*great.label);
    // The look is built by a lambda called on the spot, because it needs a round shape on top of
    // the stock style. The positive offset pushes the button 20 past the box's corner.
    auto close = f.MakeButton("UnlockClose", b, kTopRight, {20.f, 20.f}, {110.f, 110.f},
                              [] {
                                  UIFactory::ButtonLook l = UIFactory::Secondary("close", "");
                                  l.round = true;
                                  return l;
                              }());
    popup.cancel = R(*close.button);
    popup.unitPopupRect = R(root);
    popup.unitPopupPanel = R(panel);
    popup.unitPopupBoxRect = R(*box.rectTransform());
    // A win that unlocks a unit presents it here.
    if (UIGameOver* over = ui.gameOverUI ? ui.gameOverUI->GetComponent<UIGameOver>() : nullptr) {
        over->unlockPopup = R(popup);
        // Set together with the reference, so the game over screen is not told to show a window it
        // does not have.
        over->isToShowUnlockAnimationWindow = true;
    }
}
}  // namespace

// Expects a ui whose gameOverUI is already filled in, since the last step connects the unlock
// popup to it. On return ui.shopUI refers to the new screen.
void BuildShop(const UIFactory& f, Transform& parent, UIController& ui) {
    Scene& scene = f.scene();
    VideoController& video = BuildPreviewRig(scene, parent);
    Canvas& canvas = MakeCanvas(scene, "ShopCanvas", kShopCanvasOrder, parent);
    RectTransform& screen = f.Stretch("Shop", canvas.transform());
    screen.gameObject().AddComponent<CanvasGroup>();
    f.FullScreen("ShopBG", screen.transform(), Palette::Hex(0x1b2436));
    auto& shop = screen.gameObject().AddComponent<UIShop>();
    // The rig is stored before the tiles are made, and each tile in turn gets a reference to the
    // shop.
    shop.videoController = R(video);
    Transform& safe = f.Stretch("SafeArea", screen.transform(), Vector4(0.f, kSafeBottom, 0.f, kSafeTop)).transform();

    // Top bar: home, title, coins.
    UIFactory::ButtonLook home = UIFactory::Secondary("home", "");
    home.round = true;
    // This button gets no click handler here, nor do the two unlock buttons; UIShop receives the
    // references to them. Coin packs, Restore and No Ads get their handlers below.
    shop.homeButton = R(*f.MakeButton("ShopHome", safe, kTopLeft, {30.f, -10.f}, {150.f, 150.f}, home).button);
    f.Label("ShopTitle", safe, kTop, {0.f, -30.f}, {500.f, 110.f}, "SHOP", 96, UIColors::gold);
    Image& coins = f.Panel("ShopCoins", safe, kTopRight, {-30.f, -35.f}, {300.f, 100.f}, UIColors::panel, 50);
    coins.raycastTarget = false;
    f.Picture("Coin", coins.transform(), kLeft, {16.f, 0.f}, {70.f, 70.f}, "coin", UIColors::gold);
    shop.coinText = R(f.Label("Balance", coins.transform(), kRight, {-20.f, 0.f}, {190.f, 80.f}, "0", 56,
                              UIColors::white, TextAnchor::MiddleRight));

    // The preview of the selected character, its name and price.
    Image& stage = f.Panel("PreviewFrame", safe, kTop, {0.f, -175.f}, {940.f, 520.f}, UIColors::secondaryDark, 48);
    stage.raycastTarget = false;
    PreviewImage(f, stage.transform(), "Preview", Vector4(80.f, 20.f, 80.f, 20.f), video.unlockRenderTexture);
    // Name and price start empty, because they depend on which character is selected.
    shop.characterNameText =
        R(f.Label("CharacterName", stage.transform(), kTop, {0.f, -14.f}, {900.f, 90.f}, "", 72, UIColors::white));
    Image& price = f.Panel("PriceChip", stage.transform(), kBottom, {0.f, 20.f}, {260.f, 84.f}, UIColors::panel, 42);
    price.raycastTarget = false;
    f.Picture("Coin", price.transform(), kLeft, {14.f, 0.f}, {58.f, 58.f}, "coin", UIColors::gold);
    shop.characterPriceText = R(f.Label("CharacterPrice", price.transform(), kRight, {-18.f, 0.f}, {170.f, 70.f},
                                        "", 52, UIColors::white, TextAnchor::MiddleRight));

    // The two ways to get a character.
    UIFactory::ButtonLook unlock = UIFactory::Accent("coin", "UNLOCK");
    unlock.fontSize = 64;
    shop.unlockButton = R(*f.MakeButton("Unlock", safe, kTop, {-235.f, -715.f}, {450.f, 170.f}, unlock).button);
    UIFactory::ButtonLook random = UIFactory::Video("video", "RANDOM");
    random.fontSize = 56;
    auto randomParts = f.MakeButton("RandomUnlock", safe, kTop, {235.f, -715.f}, {450.f, 170.f}, random);
    shop.randomUnlockButton = R(*randomParts.button);
    // A child of the button, so it moves with it; the offset lets it stick out past the upper
    // right corner.
    Image& counter = f.Panel("AdCounterChip", randomParts.rect->transform(), kTopRight, {16.f, 26.f}, {110.f, 60.f},
                             UIColors::danger, 30);
    counter.raycastTarget = false;
    shop.adCounterText = R(f.Label("AdCounter", counter.transform(), kCentre, {0.f, 0.f}, {100.f, 52.f}, "0/1", 38));

    // The characters, three to a row.
    RenderSystem* render = scene.engine() ? scene.engine()->GetSystem<RenderSystem>() : nullptr;
    // The size fits two rows exactly: three tiles of 290 with two gaps of 35 make 940, two of 245
    // with a gap of 30 make 520. More than six items would run on below this area, towards the
    // coin packs.
    RectTransform& grid = f.Rect("Tiles", safe, kTop, {0.f, -915.f}, {940.f, 520.f});
    const Vector2 tileSize{290.f, 245.f};
    for (int i = 0; i < kShopItemCount; ++i) {
        // Column is i % 3 and row is i / 3, with y going down. Item 4 lands in column 1, row 1, at
        // x 325, y -275.
        const Vector2 pos{static_cast<float>(i % 3) * (tileSize.x + 35.f), -static_cast<float>(i / 3) * (tileSize.y + 30.f)};
        // Pushed in index order, so storeItems[i] is the tile for item kFirstShopItem + i and for
        // price kShopPrices[i].
        shop.storeItems.push_back(R(BuildTile(f, grid.transform(), i, pos, tileSize, shop, render)));
    }

    // Coin packs, and the real-money extras.
    const int packs[] = {1000, 5000, 10000};
    // The three packs stand at x -315, 0 and 315, with 25 between them. ConfigureProducts lists
    // the same amounts; a pack added here needs a product there.
    for (int k = 0; k < 3; ++k) {
        auto pack = f.MakeButton("CoinPack:" + std::to_string(packs[k]), safe, kBottom,
                                 {-315.f + 315.f * static_cast<float>(k), 100.f}, {290.f, 125.f}, PackLook(packs[k]));
        // The amount is copied into the handler, since packs and k no longer exist when the button
        // is clicked.
        pack.button->onClick.Add([ref = R(shop), coins = packs[k]] {
            if (UIShop* s = ref.get()) s->PurchaseCoin(coins);
        });
    }
    // One look serves both small buttons, with the label changed between the two calls.
    UIFactory::ButtonLook small = UIFactory::Secondary("", "Restore");
    small.fontSize = 36;
    auto restore = f.MakeButton("Restore", safe, kBottom, {-160.f, 0.f}, {280.f, 84.f}, small);
    restore.button->onClick.Add([ref = R(shop)] {
        if (UIShop* s = ref.get()) s->RestoreAction();
    });
    small.label = "No Ads";
    auto removeAds = f.MakeButton("RemoveAds", safe, kBottom, {160.f, 0.f}, {280.f, 84.f}, small);
    removeAds.button->onClick.Add([ref = R(shop)] {
        if (UIShop* s = ref.get()) s->RemoveAdAction();
    });
    // The button is also stored, so UIShop can reach it as well as answer its click.
    shop.removeAdsButton = R(*removeAds.button);

    // Refers to the screen object below the canvas, the one that carries UIShop and the
    // CanvasGroup, and not to the canvas itself.
    ui.shopUI = R(screen.gameObject());
    BuildUnlockPopup(f, parent, video, ui);
}


// Replaces both product lists. They are cleared first, so a second call gives the same lists and
// no duplicates. Coin packs are consumable and can be bought again; characters are bought once,
// for virtual currency at the price their tile shows.
void ConfigureProducts(StoreManager& store) {
    store.consumableProducts.clear();
    for (int coins : {1000, 5000, 10000}) store.consumableProducts.push_back({StoreManager::CoinPackId(coins), coins, ""});
    store.nonConsumableProducts.clear();
    for (int i = 0; i < kShopItemCount; ++i)
        store.nonConsumableProducts.push_back(
            {"item_" + std::to_string(kFirstShopItem + i), CurrencyType::VIRTUAL, kShopPrices[i], ""});
}

// The products are filled in before PurchaseManager is added to the same object, so it finds the
// lists complete from the start.
void AddControllers(Scene& scene, Transform& parent) {
    GameObject& object = scene.CreateGameObject("StoreManager", &parent);
    ConfigureProducts(object.AddComponent<StoreManager>());
    object.AddComponent<PurchaseManager>();
}

}  // namespace ShopBuilder
