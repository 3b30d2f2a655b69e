#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class ItemInfo;

// The character catalogue: who owns what, buying characters with coins,
// the selection, and the events that the shop, the deploy buttons, the coin
// display and the menu's notification follow.
class PurchaseManager : public Component {
public:
    static constexpr const char* DEFAULT_ITEM = "item_1";
    static constexpr const char* ITEM = "item_";

    static PurchaseManager* Instance() { return s_instance.get(); }

    // An item was selected (false), or a coin purchase lacked coins (true).
    static Event<ItemInfo*, bool> OnSelectItem;
    static Event<> OnCurrencyBalanceChanged;
    static Event<> OnNotEnoughCurrencyBalance;
    // Whether some shop item can be bought with the coins held now.
    static Event<bool> OnAvailableStoreUnit;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

    // Selects an owned item, or buys it with coins and selects it (unless ignoreBuying).
    void Select(ItemInfo* item, bool ignoreBuying);
    // Shows the item owned and selected, records and announces it.
    void SetSelectedItem(ItemInfo* item);
    bool IsItemPurchaseable(const ItemInfo* item) const;
    static bool IsAnyItemPurchaseable();
    static bool IsAllItemPurchased();
    static void CheckIfCanBuyUnits();
    static void GiveDefaultItem();
    static void RestorePurchase();
    static void RemoveAd();

private:
    void StoreInitialized();
    void ListenToPurchases();
    void PurchaseCompleted();

    static inline Ref<PurchaseManager> s_instance;
    EventSubscription m_purchaseComplete;
};
