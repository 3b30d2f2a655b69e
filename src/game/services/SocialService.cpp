/*
 * Runs the game-services sign-in and the screenshot share, both of which finish in later
 * callbacks. Leaderboard and achievement views open at once when signed in, otherwise after a
 * successful Login. Share(true) may end in a permission request, whose answer comes back through
 * the events that Start listens to. A grant or a final refusal leads to Share(false), a single
 * refusal to a pop-up with both choices.
 */
#include "game/services/SocialService.h"

#include "game/services/NativeActivity.h"
#include "game/services/ShareAPI.h"
#include "game/ui/PopUp.h"
#include "platform/core/Log.h"
#include "platform/services/GameServices.h"
#include "platform/services/OsServices.h"
#include "platform/services/Services.h"
#include "platform/store/PersistentStore.h"

namespace {
const std::string& StoragePermission() {
    static const std::string p = NativeActivity::PermissionString(NativeActivity::AndroidPermission::WRITE_EXTERNAL_STORAGE);
    return p;
}
}  // namespace

void SocialService::Awake() {
    if (!s_instance) s_instance = Ref<SocialService>(this);
    for (const auto& [threshold, id] : Services::config().gameServices.achievementIds) {
        try {
            // stoi throws on text that does not begin with a number and on one too large for int;
            // catching inside the loop costs only that entry.
            ACHIEVEMENT_IDS[std::stoi(threshold)] = id;
        } catch (const std::exception&) {
            Log::Warn("social: achievement threshold \"{}\" is not a number; left out", threshold);
        }
    }
}

void SocialService::Start() {
    // A later copy must not listen too, or one permission answer would start two shares.
    if (Instance() != this) return;
    // A fresh install has no stored value and so tries to sign in. A failed attempt stores 1, and
    // later starts stay quiet until a sign-in from one of the views succeeds.
    if (isEnabled && IsAlreadyLoggedIn()) Login([](bool) {});
    Listen(NativeActivity::OnPermissionGranted, [this](const std::string&) { Share(false); });
    Listen(NativeActivity::OnPermissionDeniedOnce, [this](const std::string&) { OpenPermissionPopUp(); });
    Listen(NativeActivity::OnPermissionDeniedForever, [this](const std::string&) { Share(false); });
}

bool SocialService::IsAlreadyLoggedIn() { return Prefs::GetInt(IS_LOGGED_IN, 0) == 0; }
void SocialService::SetLoginStatus(bool loggedIn) { Prefs::SetInt(IS_LOGGED_IN, loggedIn ? 0 : 1); }

void SocialService::Login(std::function<void(bool)> success) {
    GameServices& games = Services::Games();
    // Already signed in: the caller is answered at once and the stored status is left alone.
    if (games.IsAuthenticated()) {
        if (success) success(true);
        return;
    }
    // Captures only the callback, not this, since SetLoginStatus is static; the answer does not
    // depend on this component.
    games.Authenticate([success](bool done) {
        SetLoginStatus(done);
        if (success) success(done);
    });
}

void SocialService::ShowOrAskSignIn(std::function<void()> view) {
    if (Services::Games().IsAuthenticated()) return view();
    Login([view](bool ok) {
        if (ok) return view();
        if (PopUp* p = PopUp::Instance()) p->Open("", kNetworkProblem, "", "OK", false, [](bool) {}, [](bool) {});
    });
}

void SocialService::ShowLeaderBoard() {
    ShowOrAskSignIn([] { Services::Games().ShowLeaderboardUI(Services::config().gameServices.leaderboardId); });
}

void SocialService::ShowAchievement() {
    ShowOrAskSignIn([] { Services::Games().ShowAchievementsUI(); });
}

void SocialService::SetScore(long long score) {
    // A score reported while signed out is dropped, not queued for later.
    if (!isEnabled || !Services::Games().IsAuthenticated()) return;
    Services::Games().ReportScore(score, Services::config().gameServices.leaderboardId, [](bool) {});
}

void SocialService::UnlockAchievement(const std::string& id) {
    if (!Services::Games().IsAuthenticated()) return;
    Services::Games().ReportProgress(id, 100.0, [](bool) {});
}

void SocialService::Share(bool requestPermission) {
    // With false the permission is not even checked, which lets a refused player share anyway and
    // keeps the answer handlers from asking again in a loop.
    if (!requestPermission || NativeActivity::IsPermitted(StoragePermission())) {
        StartCoroutine(Sharing());
        return;
    }
    NativeActivity::RequestPremission(StoragePermission());
}

void SocialService::OpenPermissionPopUp() {
    PopUp* p = PopUp::Instance();
    if (!p) return;
    // The buttons are pressed later, so the callbacks hold a Ref and test it instead of using a
    // bare this.
    Ref<SocialService> self(this);
    p->Open("", kPermissionNeeded, "ACCEPT", "SHARE ANYWAY", false,
            [self](bool) {
                if (self) self->Share(true);  // asks again
            },
            [self](bool) {
                if (self) self->Share(false);  // shares without it
            });
}

Coroutine SocialService::Sharing() {
    // The frame on screen now is drawn whole by the next one.
    co_await NextFrame{};
    // Captured only after the wait, so the picture is of the following frame, not the one in which
    // Share was called.
    ShareAPI::ShareImage(kShareTitle, kShareMessage, Services::Os().CaptureScreenshotPng());
}
