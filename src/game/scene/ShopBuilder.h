#pragma once

class Scene;
class StoreManager;
class Transform;

// The economy's part of the GamePlay scene: the store with its product
// lists, the character catalogue, and the shop screen with its previews.
namespace ShopBuilder {
// Prices of the shop's characters, "item_9" ... "item_14", in coins. A won
// level pays 100: the first comes after five wins, the last after many.
inline constexpr int kShopPrices[6] = {500, 900, 1400, 2000, 2800, 4000};
inline constexpr int kFirstShopItem = 9;
inline constexpr int kShopItemCount = 6;

// The store and the catalogue's controller under parent (the registry's root).
void AddControllers(Scene& scene, Transform& parent);
// The coin packs and the shop's characters as the store sells them.
void ConfigureProducts(StoreManager& store);
}  // namespace ShopBuilder
