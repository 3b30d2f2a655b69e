/*
 * Turns playing time into a frame index and uploads a picture only when that index changes. Update
 * advances m_time while m_playing is set, and both Play and Update hand the index to Show, the one
 * place that uploads. m_shownFrame remembers the last index, and -1 forces the next Show through.
 */
#include "platform/video/VideoPlayer.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

void VideoPlayer::Awake() {
    if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() { m_playing = false; }

void VideoPlayer::Play() {
    if (!clip || clip->frameCount() == 0) {
        Log::Warn("video: '{}' has no clip to play", gameObject().name);
        return;
    }
    m_playing = true;
    // The remainder keeps the index valid if a shorter clip was set meanwhile: 1.5 s at 24 fps is
    // frame 36, which a 24-frame clip shows as frame 12.
    Show(static_cast<int>(std::floor(m_time * clip->frameRate)) % clip->frameCount());
}

void VideoPlayer::Pause() { m_playing = false; }

void VideoPlayer::Stop() {
    m_playing = false;
    m_time = 0.0;
    m_shownFrame = -1;
}

void VideoPlayer::Clear(const Color& c) {
    if (targetTexture) targetTexture->Clear(c);
    // The texture no longer holds the remembered frame, so forgetting it lets the same index be
    // uploaded again.
    m_shownFrame = -1;
}

void VideoPlayer::Update() {
    if (!m_playing) return;
    if (!clip || clip->frameCount() == 0) {
        m_playing = false;
        return;
    }
    m_time += static_cast<double>(Time::unscaledDeltaTime()) * playbackSpeed;
    const double length = clip->length();
    if (m_time >= length) {
        if (isLooping) {
            // Keeps the overshoot, so the loop does not drift: 1.02 s in a 1 s clip goes on at
            // 0.02 s. A step that spans several rounds still raises the event once.
            m_time = std::fmod(m_time, length);
            loopPointReached.Raise();
        } else {
            m_time = 0.0;
            m_playing = false;
            loopPointReached.Raise();
            return;
        }
    }
    // The clamp covers rounding just below the end, where the product could reach frameCount.
    Show(std::min(clip->frameCount() - 1, static_cast<int>(std::floor(m_time * clip->frameRate))));
}

void VideoPlayer::Show(int frameIndex) {
    if (frameIndex == m_shownFrame || !clip || frameIndex < 0 || frameIndex >= clip->frameCount()) return;
    m_shownFrame = frameIndex;
    const PixelImage& img = clip->frames[static_cast<size_t>(frameIndex)];
    if (targetTexture && targetTexture->width() == img.width && targetTexture->height() == img.height) targetTexture->Upload(img);
}
