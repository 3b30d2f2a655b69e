#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Hands a screenshot to the device's share sheet (the share plug-in takes the
// PNG as Base64; the platform layer does that encoding).
namespace ShareAPI {
// done(false) when the share sheet could not be started.
void ShareImage(const std::string& title, const std::string& message, const std::vector<std::uint8_t>& png,
                std::function<void(bool)> done = {});
}  // namespace ShareAPI
