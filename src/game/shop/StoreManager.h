#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

// The one place where coins and owned products live, all in the persistent
// store. Almost everything is static; the component exists so the scene can
// configure the product lists and the purchase service has a listener.
class StoreManager : public Component {
public:
    static constexpr const char* DEFAULT_VIRTUAL_CURENCY = "VIRTUAL_CURRENCY";
    static constexpr const char* DEFAULT_REMOVE_AD = ".removead";

    static StoreManager* Instance() { return s_instance.get(); }

    // Raised after every purchase attempt or grant, with the product id.
    static inline Event<const std::string&, bool> OnPurchaseComplete;
    static inline Event<> OnStoreInitialized;

    void Awake() override;

    // The integer stored under id (0 when none).
    static int GetBalance(const std::string& id);
    // Adds amount to the integer under id, then raises OnPurchaseComplete(id, true).
    static void GiveProduct(const std::string& id, int amount);
    // Owned: a positive value under id (receipts of the purchase service count too, once it exists).
    static bool IsPurchased(const std::string& id);

private:
    static inline Ref<StoreManager> s_instance;
};
