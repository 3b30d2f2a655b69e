#include "game/scene/ShopBuilder.h"

#include <string>

#include "game/shop/PurchaseManager.h"
#include "game/shop/StoreManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace ShopBuilder {

void ConfigureProducts(StoreManager& store) {
    store.consumableProducts.clear();
    for (int coins : {1000, 5000, 10000}) store.consumableProducts.push_back({StoreManager::CoinPackId(coins), coins, ""});
    store.nonConsumableProducts.clear();
    for (int i = 0; i < kShopItemCount; ++i)
        store.nonConsumableProducts.push_back(
            {"item_" + std::to_string(kFirstShopItem + i), CurrencyType::VIRTUAL, kShopPrices[i], ""});
}

void AddControllers(Scene& scene, Transform& parent) {
    GameObject& object = scene.CreateGameObject("StoreManager", &parent);
    ConfigureProducts(object.AddComponent<StoreManager>());
    object.AddComponent<PurchaseManager>();
}

}  // namespace ShopBuilder
