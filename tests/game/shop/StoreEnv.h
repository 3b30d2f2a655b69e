#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "game/scene/ShopBuilder.h"
#include "game/shop/PurchaseManager.h"
#include "game/shop/StoreManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/services/Services.h"
#include "platform/services/SimulatedStore.h"
#include "platform/store/PersistentStore.h"
#include "platform/services/ServicesTestDir.h"

// The store and the catalogue's controller on a bare engine whose only system
// ticks the outside services. One "run" of the game: a fresh engine and
// services over the same data folder (the receipts) and the same saved values.
struct StoreRun {
    explicit StoreRun(PersistentStore& store, ServicesConfig config = Quick()) {
        Time::Reset();
        Prefs::Bind(&store);
        StoreManager::waitProductIdToBuy.clear();
        Services::Install(config);
        engine.AddSystem(std::make_unique<ServicesSystem>());
        GameObject& root = engine.scene().CreateGameObject("Controllers");
        ShopBuilder::AddControllers(engine.scene(), root.transform());
    }
    ~StoreRun() {
        engine.scene().ClearForLoad();
        Time::Reset();
    }
    static ServicesConfig Quick() {
        ServicesConfig c;
        c.purchases.initSeconds = 0.1;
        c.purchases.purchaseSeconds = 0.1;
        return c;
    }
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60.f + 0.5f); ++i) engine.Frame(1.f / 60.f);
    }
    StoreManager& store() { return *StoreManager::Instance(); }
    SimulatedStore& service() { return *Services::simulated().store; }

    Engine engine;
};

// A data folder and saved values that outlive the runs of one test.
struct StoreFixture : ::testing::Test {
    ~StoreFixture() override { Prefs::Bind(nullptr); }
    ServicesTestDir dir;
    PersistentStore saved;
    LogCapture log;
};
