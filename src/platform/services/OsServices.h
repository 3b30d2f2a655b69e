#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Answers of the permission plug-in.
enum class PermissionResult { Granted, DeniedOnce, DeniedForever };

// The device around the game: web addresses, the network, screenshots, and the
// app package's two native plug-ins (runtime permissions, the share sheet).
// Focus and pause notices go through Application::SetFocus / SetPaused.
class OsServices {
public:
    virtual ~OsServices() = default;

    // Opens a web or store address in the device's browser or store app.
    virtual void OpenURL(const std::string& url) = 0;
    virtual NetworkReachability internetReachability() const = 0;
    virtual void SetInternetReachability(NetworkReachability r) = 0;

    // The last presented frame as a PNG file in memory; empty when there is none.
    std::vector<std::uint8_t> CaptureScreenshotPng() const { return screenshotSource ? screenshotSource() : std::vector<std::uint8_t>{}; }
    // Set by the app shell to the renderer's read-back.
    std::function<std::vector<std::uint8_t>()> screenshotSource;

    // Permission plug-in: "android.permission.WRITE_EXTERNAL_STORAGE" and the like.
    virtual bool HasPermission(const std::string& permission) const = 0;
    // The answer arrives later, from the frame loop.
    virtual void RequestPermission(const std::string& permission, std::function<void(PermissionResult)> answer) = 0;

    // Share plug-in: the device's share sheet with a title, a message and a PNG image.
    // done(false) when the share could not be started.
    virtual void Share(const std::string& title, const std::string& message, const std::vector<std::uint8_t>& png,
                       std::function<void(bool)> done) = 0;
};

// Standard Base64 (with padding) of bytes, as the share plug-in takes images.
std::string Base64Encode(const std::vector<std::uint8_t>& bytes);
