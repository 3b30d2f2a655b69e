#include "game/shop/StoreManager.h"

#include "platform/store/PersistentStore.h"

void StoreManager::Awake() {
    if (!s_instance) s_instance = Ref<StoreManager>(this);
}

int StoreManager::GetBalance(const std::string& id) { return Prefs::GetInt(id, 0); }

void StoreManager::GiveProduct(const std::string& id, int amount) {
    Prefs::SetInt(id, Prefs::GetInt(id, 0) + amount);
    OnPurchaseComplete.Raise(id, true);
}

bool StoreManager::IsPurchased(const std::string& id) { return Prefs::GetInt(id, 0) > 0; }
