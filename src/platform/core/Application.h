#pragma once
#include <string>

// Process-wide facts the app shell sets at start-up.
struct Application {
    // Installed package identifier; prefixes the ad-purchase store keys.
    static inline std::string identifier = "com.brenmoor.inkfield";
    static inline std::string version = "0.1.0";
    // Folder of the store and the logs.
    static inline std::string persistentDataPath;
    // Where authored content is read from.
    static inline std::string contentPath;
    static inline bool isHeadless = false;
    static inline bool multiTouchEnabled = true;
};
