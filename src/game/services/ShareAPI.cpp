/*
 * Forwards an encoded screenshot to the device's share sheet and logs a failed start.
 */
#include "game/services/ShareAPI.h"

#include "platform/core/Log.h"
#include "platform/services/OsServices.h"
#include "platform/services/Services.h"

namespace ShareAPI {
void ShareImage(const std::string& title, const std::string& message, const std::vector<std::uint8_t>& png,
                std::function<void(bool)> done) {
    Services::Os().Share(title, message, png, [done](bool ok) {
        if (!ok) Log::Warn("share: the share sheet could not be started");
        // The callback is optional; calling an empty std::function would throw.
        if (done) done(ok);
    });
}
}  // namespace ShareAPI
