#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Sprite.h"

class Camera;
class MeshRenderer;
class RenderTexture;
class VideoClip;
class VideoPlayer;

// The character previews of the shop and of the unlock popup: a live unit,
// posed in front of a preview camera that draws into a render texture, or a
// looping clip recorded from it. Preview characters are made from the unit
// templates when first shown, far below the battlefield, and never fight.
class VideoController : public Component {
public:
    // Local height of the preview camera for the shop and for an unlock.
    static constexpr float kStoreCameraHeight = 5.3f;
    static constexpr float kUnlockCameraHeight = 5.9f;
    // A tile's picture narrows the preview camera's view to this share.
    static constexpr float kPortraitZoom = 0.8f;
    // A unit's icon is narrower still: the character fills its square.
    static constexpr float kIconZoom = 0.72f;
    // Taller characters are scaled down to this height for their preview.
    static constexpr float kPreviewHeight = 2.2f;

    Ref<VideoPlayer> videoPlayer;
    std::vector<std::shared_ptr<VideoClip>> videoClips;
    std::shared_ptr<RenderTexture> videoRenderTexture;
    Ref<GameObject> unlockAnimCameraHolder;
    Ref<Camera> unlockAnimCamera;
    Ref<GameObject> unlockAnimCharHolder;
    // Entry n - 1 belongs to "item_" + n; made on first use.
    std::vector<Ref<GameObject>> chars;
    // By shop index ("item_9" is 0); the same characters as chars[8 ...].
    std::vector<Ref<GameObject>> storeChars;
    std::shared_ptr<RenderTexture> unlockRenderTexture;
    Color textureClearColor{0.f, 0.f, 0.f, 0.f};
    Color storeMaterialColor{1.f, 1.f, 1.f, 1.f};
    Color unlockMaterialColor{1.f, 1.f, 1.f, 1.f};
    Ref<MeshRenderer> bgMeshRenderer;
    Ref<GameObject> floor;

    void Awake() override;

    void PlayVideo(const std::string& itemName);
    void StopVideo(const std::string& itemName);
    // The shop's live preview of a character.
    void ShowAttackAnimation(const std::string& itemName);
    // The unlock presentation of "item_" + index.
    void ShowUnlockAnimation(int index);
    // Draws an item's character once into target (a tile's picture) and
    // leaves the preview posing it; false without a GPU or the character.
    bool DrawPortrait(const std::string& itemName, const std::shared_ptr<RenderTexture>& target);
    // The picture of "item_" + n (deploy button index n - 1) for the deploy
    // bar and the result screen: the character alone, drawn once for the run
    // (ModelIcons keeps it); null without a GPU or before the units load.
    SpritePtr UnitIcon(int n);
    // Clears the preview texture, hides every character and the camera.
    void ResetAnimationRefs();

    // "item_9" -> 0 ... "item_14" -> 5; anything else 0.
    static int ShopIndex(const std::string& itemName);
    // The clip of an item: as the shop index, but "item_14" shares clip 0.
    static int ClipIndex(const std::string& itemName);
    // The item number of "item_N" (0 when the name is not one).
    static int ItemNumber(const std::string& itemName);

private:
    void ClearTexture(RenderTexture* texture) const;
    // The preview character of "item_" + n, made from its unit template when missing.
    GameObject* Character(int n);
    void ShowCharacter(GameObject* character, float cameraHeight, const Color& background);
};
