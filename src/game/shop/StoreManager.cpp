#include "game/shop/StoreManager.h"

#include <algorithm>
#include <limits>

#include "platform/store/PersistentStore.h"

void StoreManager::Awake() {
    if (!s_instance) s_instance = Ref<StoreManager>(this);
}

// A balance below 0 (a hand-edited store) reads as 0.
int StoreManager::GetBalance(const std::string& id) {
    return Prefs::GetIntWithin(id, 0, 0, std::numeric_limits<int>::max(), 0);
}

void StoreManager::GiveProduct(const std::string& id, int amount) {
    // Saturates at the top instead of wrapping to a negative balance.
    const long long sum = static_cast<long long>(GetBalance(id)) + amount;
    Prefs::SetInt(id, static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max())));
    OnPurchaseComplete.Raise(id, true);
}

bool StoreManager::IsPurchased(const std::string& id) { return Prefs::GetInt(id, 0) > 0; }
