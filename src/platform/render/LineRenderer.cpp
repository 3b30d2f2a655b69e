/*
 * Guards indexed access to the line's points and converts them to world space on request; writes
 * outside the current count are dropped, and reads there give the zero vector.
 */
#include "platform/render/LineRenderer.h"

#include "platform/core/GameObject.h"

void LineRenderer::SetPosition(int i, const Vector3& p) {
    if (i >= 0 && i < positionCount()) m_points[static_cast<size_t>(i)] = p;
}

Vector3 LineRenderer::GetPosition(int i) const {
    return i >= 0 && i < positionCount() ? m_points[static_cast<size_t>(i)] : Vector3(0.f);
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return m_points;
    std::vector<Vector3> out;
    out.reserve(m_points.size());
    for (const auto& p : m_points) out.push_back(transform().TransformPoint(p));
    return out;
}
