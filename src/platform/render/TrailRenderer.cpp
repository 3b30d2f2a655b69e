/*
 * Records a moving object's path as timed points. They are appended in time order, so expiry only
 * needs to look at the front of the queue.
 */
#include "platform/render/TrailRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void TrailRenderer::OnEnable() { Renderer::OnEnable(); }

void TrailRenderer::LateUpdate() {
    const double now = Time::timeAsDouble();
    while (!m_points.empty() && now - m_points.front().born > static_cast<double>(time)) m_points.pop_front();
    if (!emitting) return;
    const Vector3 p = transform().position();
    if (m_points.empty() || Vec3::Distance(m_points.back().position, p) >= minVertexDistance) m_points.push_back({p, now});
}
