#pragma once
#include <functional>
#include <map>
#include <string>

#include "platform/core/Component.h"

// Game-services sign-in (leaderboard and achievements) and sharing a
// screenshot with the game's message, asking for the storage permission
// first. The sign-in memory is stored inverted under "CS_IS_LOGGED_IN":
// 0 (or absent) signed in at the last attempt, 1 not.
class SocialService : public Component {
public:
    static constexpr const char* IS_LOGGED_IN = "CS_IS_LOGGED_IN";
    static constexpr const char* kShareTitle = "#BrenmoorGame";
    static constexpr const char* kShareMessage = "Hey!! Download this awesome game now!! #BrenmoorGame";
    static constexpr const char* kNetworkProblem = "THERE WAS A PROBLEM CONNECTING TO NETWORK!";
    static constexpr const char* kPermissionNeeded = "TO SHARE SCREENSHOT WE NEED READ AND WRITE PERMISSION!";

    static SocialService* Instance() { return s_instance.get(); }

    // Sign in at start and report scores.
    bool isEnabled = true;
    // Score threshold -> achievement id (from the services' configuration).
    std::map<int, std::string> ACHIEVEMENT_IDS;

    void Awake() override;
    void Start() override;

    // Shares a screenshot; with requestPermission, asks for storage first
    // unless it is granted already.
    void Share(bool requestPermission);
    void ShowLeaderBoard();
    void ShowAchievement();
    void Login(std::function<void(bool)> success);
    void SetScore(long long score);
    void UnlockAchievement(const std::string& id);
    static bool IsAlreadyLoggedIn();
    static void SetLoginStatus(bool loggedIn);

private:
    void ShowOrAskSignIn(std::function<void()> view);
    void OpenPermissionPopUp();
    Coroutine Sharing();

    static inline Ref<SocialService> s_instance;
};
