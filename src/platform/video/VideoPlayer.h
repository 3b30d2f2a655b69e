#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/render/RenderTexture.h"
#include "platform/video/VideoClip.h"

// Plays a VideoClip into a RenderTexture that the UI shows as an image.
// Playback follows real (unscaled) time, like a video: the battle speed does
// not change it.
class VideoPlayer : public Component {
public:
    std::shared_ptr<VideoClip> clip;
    std::shared_ptr<RenderTexture> targetTexture;
    bool isLooping = true;
    bool playOnAwake = false;
    float playbackSpeed = 1.f;

    // Raised when the clip reaches its end (each time round while looping).
    Event<> loopPointReached;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    // Starts from the current time (0 after Stop); shows the frame at once.
    void Play();
    void Pause();
    // Stops and rewinds; the last frame shown stays in the texture.
    void Stop();
    // Fills the target texture with c (transparent black by default).
    void Clear(const Color& c = Color(0, 0, 0, 0));

    bool isPlaying() const { return m_playing; }
    double time() const { return m_time; }
    // The frame shown, or -1 before any.
    int frame() const { return m_shownFrame; }

private:
    void Show(int frameIndex);

    bool m_playing = false;
    double m_time = 0.0;
    int m_shownFrame = -1;
};
