#pragma once
#include <deque>

#include "platform/render/Gradient.h"
#include "platform/render/Renderer.h"

// Leaves a ribbon behind its moving object (arrow trails). Points older than
// `time` seconds of game time fade out; colour and width run over a point's
// age from new (0) to old (1).
class TrailRenderer : public Renderer {
public:
    TrailRenderer() : Renderer(Kind::Trail) {}

    float time = 0.5f;
    float startWidth = 0.1f;
    float endWidth = 0.f;
    float minVertexDistance = 0.1f;
    Gradient colorGradient;
    // While false no new points are added; the old ones still fade.
    bool emitting = true;

    void LateUpdate() override;
    void OnEnable() override;
    // Drops every point (a pooled arrow reused elsewhere).
    void Clear() { m_points.clear(); }
    int positionCount() const { return static_cast<int>(m_points.size()); }

    struct Point {
        Vector3 position;
        double born;
    };
    const std::deque<Point>& points() const { return m_points; }

private:
    std::deque<Point> m_points;
};
