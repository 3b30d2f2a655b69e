#pragma once
#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

// A polyline drawn as a flat ribbon facing the camera (the drawing stroke, a
// bow string). Width and colour blend from the first point to the last.
class LineRenderer : public Renderer {
public:
    LineRenderer() : Renderer(Kind::Line) {}

    bool useWorldSpace = true;  // else the points are in the object's local space
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};
    bool loop = false;

    void SetWidth(float w) { startWidth = endWidth = w; }
    void SetColor(const Color& c) { startColor = endColor = c; }

    int positionCount() const { return static_cast<int>(m_points.size()); }
    void SetPositionCount(int n) { m_points.resize(n < 0 ? 0 : static_cast<size_t>(n), Vector3(0.f)); }
    void SetPosition(int i, const Vector3& p);
    Vector3 GetPosition(int i) const;
    void SetPositions(std::vector<Vector3> points) { m_points = std::move(points); }
    const std::vector<Vector3>& positions() const { return m_points; }
    // The points in world space.
    std::vector<Vector3> WorldPositions() const;

private:
    std::vector<Vector3> m_points;
};
