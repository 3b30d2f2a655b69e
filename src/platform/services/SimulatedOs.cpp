/*
 * Plays the part of the operating system: it logs requests, records them and answers from
 * configuration. Permission requests and shares take the focus from the game at the call and give
 * it back from a queued task, just before the caller's callback, so Tick has to run for a dialog
 * to end.
 */
#include "platform/services/SimulatedOs.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"

// The reachability is read from m_config, not from the parameter, which has been moved from by
// then; m_config must stay declared before m_reachability.
SimulatedOs::SimulatedOs(OsConfig config) : m_config(std::move(config)), m_reachability(m_config.reachability) {}

void SimulatedOs::OpenURL(const std::string& url) {
    Log::Info("os: open URL {}", url);
    m_urls.push_back(url);
}

PermissionAnswer SimulatedOs::AnswerFor(const std::string& permission) const {
    auto it = m_config.permissions.find(permission);
    return it == m_config.permissions.end() ? m_config.defaultPermission : it->second;
}

bool SimulatedOs::HasPermission(const std::string& permission) const {
    auto it = m_granted.find(permission);
    return it != m_granted.end() && it->second;
}

void SimulatedOs::RequestPermission(const std::string& permission, std::function<void(PermissionResult)> answer) {
    // Counted before the answer is chosen, so the first request sees 1: with DeniedOnce it is
    // refused, and the second one is granted.
    const int asked = ++m_asked[permission];
    PermissionResult r = PermissionResult::Granted;
    double delay = m_config.dialogSeconds;
    switch (AnswerFor(permission)) {
        case PermissionAnswer::Granted: break;
        case PermissionAnswer::DeniedOnce: r = asked == 1 ? PermissionResult::DeniedOnce : PermissionResult::Granted; break;
        case PermissionAnswer::DeniedForever: r = PermissionResult::DeniedForever; break;
        // r stays Granted here; only the wait is longer.
        case PermissionAnswer::Later: delay = m_config.laterSeconds; break;
    }
    Log::Info("os: permission {} asked", permission);
    // An already granted permission answers without a dialog.
    if (HasPermission(permission)) {
        m_queue.Post(0, [answer] { answer(PermissionResult::Granted); });
        return;
    }
    Application::SetFocus(false);
    m_queue.Post(delay, [this, permission, r, answer] {
        // Recorded when the dialog ends, so HasPermission stays false while it is open.
        m_granted[permission] = r == PermissionResult::Granted;
        Application::SetFocus(true);
        Log::Info("os: permission {} {}", permission,
                  r == PermissionResult::Granted ? "granted" : r == PermissionResult::DeniedOnce ? "denied" : "denied for ever");
        if (answer) answer(r);
    });
}

void SimulatedOs::Share(const std::string& title, const std::string& message, const std::vector<std::uint8_t>& png,
                        std::function<void(bool)> done) {
    if (m_config.shareFails) {
        Log::Warn("os: share failed (title \"{}\")", title);
        m_queue.Post(0, [done] { if (done) done(false); });
        return;
    }
    Log::Info("os: share title \"{}\" message \"{}\" image {} bytes", title, message, png.size());
    // Only shares that go through are recorded, with the size of the image and not its bytes.
    m_shares.push_back({title, message, png.size()});
    Application::SetFocus(false);
    m_queue.Post(m_config.dialogSeconds, [done] {
        Application::SetFocus(true);
        if (done) done(true);
    });
}

// Packs three bytes into 24 bits and writes them as four characters of six bits, with = for
// missing bytes. The single byte 0x4D gives n = 0x4D0000, the indexes 19 and 16, and so "TQ==".
// Empty input gives an empty string.
std::string Base64Encode(const std::vector<std::uint8_t>& bytes) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n = (std::uint32_t(bytes[i]) << 16) | (i + 1 < bytes.size() ? std::uint32_t(bytes[i + 1]) << 8 : 0) |
                                (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}
