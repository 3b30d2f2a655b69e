#pragma once

class Scene;
class StoreManager;
class Transform;
class UIController;
class UIFactory;

// The economy's part of the GamePlay scene: the store with its product
// lists, the character catalogue, the shop screen with its live previews,
// and the unlock popup.
namespace ShopBuilder {
// Prices of the shop's characters, "item_9" ... "item_14", in coins. A won
// level pays 100: the first comes after five wins, the last after many.
inline constexpr int kShopPrices[6] = {500, 900, 1400, 2000, 2800, 4000};
inline constexpr int kFirstShopItem = 9;
inline constexpr int kShopItemCount = 6;
// The shop sits over the menu and the common bar, under the popups; the unlock popup over both.
inline constexpr int kShopCanvasOrder = 30;
inline constexpr int kUnlockPopupCanvasOrder = 45;
// Where the previews are posed: far below the battlefield, out of every other camera's sight.
inline constexpr float kPreviewDepth = -300.f;

// The store and the catalogue's controller under parent (the registry's root).
void AddControllers(Scene& scene, Transform& parent);
// The coin packs and the shop's characters as the store sells them.
void ConfigureProducts(StoreManager& store);
// The shop screen ("ShopCanvas"), the preview rig and the unlock popup, under parent.
void BuildShop(const UIFactory& f, Transform& parent, UIController& ui);
}  // namespace ShopBuilder
