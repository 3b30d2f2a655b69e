#pragma once
#include <string>

#include "platform/core/Event.h"

// Process-wide facts the app shell sets at start-up.
struct Application {
    // Installed package identifier; prefixes the ad-purchase store keys.
    static inline std::string identifier = "com.brenmoor.tinder.vale";
    static inline std::string version = "0.1.0";
    // The platform the game believes it runs on ("Android", "IPhonePlayer", "OSXPlayer", ...).
    static inline std::string platform = "Android";
    // Folder of the store and the logs.
    static inline std::string persistentDataPath;
    // Where authored content is read from.
    static inline std::string contentPath;
    static inline bool isHeadless = false;
    static inline bool multiTouchEnabled = true;

    // The app losing or regaining the foreground: window focus and minimising
    // in the shell, full-screen ads from the ad network. Each engine passes
    // them on to its components' OnApplicationFocus / OnApplicationPause.
    static inline bool hasFocus = true;
    static inline bool isPaused = false;
    static inline Event<bool> focusChanged;
    static inline Event<bool> pauseChanged;
    // Raise only on a change, so two sources (a window and an ad) never double a notice.
    static void SetFocus(bool focus) {
        if (focus == hasFocus) return;
        hasFocus = focus;
        focusChanged.Raise(focus);
    }
    static void SetPaused(bool paused) {
        if (paused == isPaused) return;
        isPaused = paused;
        pauseChanged.Raise(paused);
    }
};
