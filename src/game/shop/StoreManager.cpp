#include "game/shop/StoreManager.h"

#include <algorithm>
#include <limits>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/store/PersistentStore.h"

namespace {
const char* const kCoinPacks[][2] = {{"1000", "com.brenmoor.tinder.vale.coin_pack_1000"},
                                     {"5000", "com.brenmoor.tinder.vale.coin_pack_5000"},
                                     {"10000", "com.brenmoor.tinder.vale.coin_pack_10000"}};
}

void StoreManager::Awake() {
    if (!s_instance) s_instance = Ref<StoreManager>(this);
}

// A balance below 0 (a hand-edited store) reads as 0.
int StoreManager::GetBalance(const std::string& id) {
    return Prefs::GetIntWithin(id, 0, 0, std::numeric_limits<int>::max(), 0);
}

void StoreManager::GiveProduct(const std::string& id, int amount) {
    // Saturates at the top instead of wrapping; a grant that would leave a debt is refused.
    const long long sum = static_cast<long long>(GetBalance(id)) + amount;
    if (sum < 0) {
        Log::Warn("GiveProduct FAIL. Product: '{}', amount {} would leave {}", id, amount, sum);
        return;
    }
    Prefs::SetInt(id, static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max())));
    OnPurchaseComplete.Raise(id, true);
}

bool StoreManager::IsPurchased(const std::string& id) { return Prefs::GetInt(id, 0) > 0; }

std::string StoreManager::RemoveAdId() { return Application::identifier + DEFAULT_REMOVE_AD; }

std::string StoreManager::CoinPackId(int coins) {
    for (const auto& pack : kCoinPacks)
        if (std::to_string(coins) == pack[0]) return pack[1];
    return {};
}

std::string StoreManager::CurrencyKey(const std::string& virtualCurrencyID) {
    return virtualCurrencyID.empty() ? DEFAULT_VIRTUAL_CURENCY : virtualCurrencyID;
}

const NonConsumableProduct* StoreManager::FindNonConsumable(const std::string& id) {
    StoreManager* self = Instance();
    if (!self) return nullptr;
    for (const NonConsumableProduct& p : self->nonConsumableProducts)
        if (p.id == id) return &p;
    return nullptr;
}

void StoreManager::Buy(const std::string& id) {
    const NonConsumableProduct* product = FindNonConsumable(id);
    if (product && product->currencyType == CurrencyType::VIRTUAL) {
        if (product->price < 0) {
            Log::Warn("Buy FAIL. Product: '{}' has a negative price {}", id, product->price);
            OnPurchaseComplete.Raise(id, false);
            return;
        }
        const std::string key = CurrencyKey(product->virtualCurrencyID);
        const int balance = GetBalance(key);
        if (balance < product->price) {
            OnPurchaseComplete.Raise(id, false);
            return;
        }
        Prefs::SetInt(id, 1);
        Prefs::SetInt(key, balance - product->price);
        OnPurchaseComplete.Raise(id, true);
        return;
    }
    if (StoreManager* self = Instance()) self->BuyProductID(id);
}

void StoreManager::BuyProductID(const std::string& productId) {
    m_waitProductIdToBuy = productId;
    Log::Info("BuyProductID FAIL. Not initialized.");
}

bool StoreManager::IsInitialized() { return false; }

void StoreManager::Restore() {
    if (!IsInitialized()) {
        Log::Info("RestorePurchases FAIL. Not initialized.");
        return;
    }
}
