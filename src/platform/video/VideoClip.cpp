/*
 * Records a clip by lending the camera a render texture, then posing, rendering and reading back
 * one frame at a time. The pixels of each frame stay in memory, so the cost grows with width x
 * height x frameCount.
 */
#include "platform/video/VideoClip.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"

std::shared_ptr<VideoClip> VideoClip::Record(RenderSystem& render, Camera& camera, int width, int height, int frameCount,
                                             float frameRate, const std::function<void(float)>& pose, std::string name) {
    // Written as !(frameRate > 0) so that NaN is refused too; the rate is a divisor in the loop
    // below.
    if (width < 1 || height < 1 || frameCount < 1 || !(frameRate > 0.f)) {
        Log::Warn("video: clip '{}' not recorded: size {}x{}, {} frames at {} fps", name, width, height, frameCount, frameRate);
        return nullptr;
    }
    auto target = render.CreateRenderTexture(width, height);
    if (!target) return nullptr;
    auto clip = std::make_shared<VideoClip>();
    clip->name = std::move(name);
    clip->frameRate = frameRate;
    clip->width = width;
    clip->height = height;
    clip->frames.reserve(static_cast<size_t>(frameCount));

    auto previous = camera.targetTexture;
    camera.targetTexture = target;
    for (int i = 0; i < frameCount; ++i) {
        // With 24 frames at 24 fps the last pose is at 23/24 s, not 1 s, so a looping clip does
        // not show its start pose twice.
        if (pose) pose(static_cast<float>(i) / frameRate);
        render.RenderCamera(camera);
        clip->frames.push_back(render.ReadPixels(target.get()));
    }
    camera.targetTexture = previous;
    return clip;
}
