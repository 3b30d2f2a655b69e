#pragma once

// The phase flags. Static, so they keep their values across scene reloads;
// all false at process start. All three phase flags false is the menu.
class GlobalData {
public:
    static inline bool isInPreGame = false;
    static inline bool isInGamePlay = false;
    static inline bool isInGameOver = false;
    static inline bool isInPause = false;
    static inline bool isReviveTaken = false;
    static inline bool isInPurchasePage = false;
    static inline bool isToMove = false;
    static inline bool isInPlayerCastleLevel = false;

    // A pending reward unit, kept in the store as 1/0 under "isToGiveRewardUnit".
    static bool IsToGiveRewardUnit();
    static void SetIsToGiveRewardUnit(bool value);

    // "menu", "pregame", "battle" or "gameover", from the three phase flags.
    static const char* PhaseName();
};
