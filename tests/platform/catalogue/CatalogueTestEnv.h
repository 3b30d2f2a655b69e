/*
 * Gives a catalogue test its files and its clock: Write fills the folder, and Settle runs frames
 * until the requests made on it are finished.
 */
#pragma once
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

// A content folder of its own per test and an engine with a catalogue over it.
struct CatalogueTestEnv {
    CatalogueTestEnv() {
        Time::Reset();
        static int n = 0;
        // The process id keeps parallel runs apart, and the counter keeps apart the tests within
        // one process.
        root = std::filesystem::temp_directory_path() /
               ("ink_catalogue_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        catalogue = &engine.AddSystem(std::make_unique<AssetCatalogue>(root.string()));
    }
    ~CatalogueTestEnv() {
        std::filesystem::remove_all(root);
        Time::Reset();
    }
    void Write(const std::string& key, const std::string& text) {
        auto p = root / key;
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the text is written out
        // before a load can ask for it.
        std::ofstream(p) << text;
    }
    // Frames until the catalogue has nothing outstanding (bounded).
    void Settle(int maxFrames = 600) {
        // The sleep lets real time pass as well as frame time. 600 rounds take at least 0.6 s,
        // after which a stuck load ends the wait instead of hanging the test.
        for (int i = 0; i < maxFrames && catalogue->pendingCount() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine.Frame(1.f / 60.f);
        }
        engine.Frame(1.f / 60.f);
    }
    Scene& scene() { return engine.scene(); }

    std::filesystem::path root;
    Engine engine;
    AssetCatalogue* catalogue;
};
