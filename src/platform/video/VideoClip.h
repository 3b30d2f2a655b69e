#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/PixelImage.h"

class Camera;
class RenderSystem;

// A short looping picture sequence, recorded once from what a camera sees
// (a unit template posed frame by frame in front of a preview camera).
class VideoClip {
public:
    std::string name;
    float frameRate = 24.f;
    int width = 0;
    int height = 0;
    std::vector<PixelImage> frames;  // bottom row first, like every read-back

    int frameCount() const { return static_cast<int>(frames.size()); }
    float length() const { return frameRate > 0.f ? static_cast<float>(frames.size()) / frameRate : 0.f; }

    // Renders frameCount frames of width x height through `camera`; before
    // each one, pose(t) sets the subject up for clip time t (t = i / frameRate).
    // Keep the subject on a layer of its own and the camera's culling mask on
    // it. The camera's own target is restored afterwards. Without GL the frames
    // exist but stay transparent. Returns null for a size or count below 1.
    static std::shared_ptr<VideoClip> Record(RenderSystem& render, Camera& camera, int width, int height, int frameCount,
                                             float frameRate, const std::function<void(float t)>& pose, std::string name = {});
};
