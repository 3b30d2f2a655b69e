/*
 * Sorts the renderers seen by one camera into instanced mesh batches and a stream of world-space
 * triangles. Build first derives the frustum planes and camera axes that the Add methods read,
 * then culls and groups meshes, and after that emits lines, trails, particles and text in that
 * order. Opaque meshes are gathered per group and transparent ones sorted by depth, and both end
 * up in one instance array that the batches index by range. Ribbons and quads append to one vertex
 * array, with a new batch wherever the texture changes. The output vectors hold one camera's data
 * until the next Build clears them.
 */
#include "platform/render/detail/FrameBuilder.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TrailRenderer.h"

namespace render_detail {
namespace {
// The two low bits hold the flags and the id sits above them, so groups do not collide: id 5, lit
// and casting shadows, gives 5 * 4 + 1 + 2 = 23.
std::uint64_t OpaqueKey(const Mesh& mesh, bool lit, bool castShadows) {
    return mesh.id() * 4 + (lit ? 1 : 0) + (castShadows ? 2 : 0);
}
}  // namespace

void FrameBuilder::Build(const Camera& camera, const std::vector<Renderer*>& renderers, RenderSystem::FrameStats& stats) {
    instances.clear();
    batches.clear();
    dynVertices.clear();
    dynBatches.clear();
    // Only the items go; the groups stay in place because m_opaqueIndex refers to them by
    // position.
    for (auto& o : m_opaque) o.items.clear();
    m_transparent.clear();

    const Matrix4x4 vp = camera.viewProjectionMatrix();
    // Frustum planes (Gribb & Hartmann), pointing inward.
    for (int i = 0; i < 3; ++i) {
        for (int s = 0; s < 2; ++s) {
            Vector4 p;
            // glm matrices are column-major, so vp[c][i] walks along row i. Adding row i to the w
            // row gives the left, bottom or near plane, subtracting it gives the right, top or far
            // one.
            for (int c = 0; c < 4; ++c) p[c] = vp[c][3] + (s == 0 ? 1.f : -1.f) * vp[c][i];
            const float len = glm::length(Vector3(p));
            // With a unit normal the plane equation yields a distance in world units, which
            // Visible compares with a radius.
            m_planes[i * 2 + s] = len > 0.f ? p / len : p;
        }
    }
    m_camPos = camera.viewPosition();
    m_camRot = camera.viewRotation();
    m_camForward = m_camRot * Vector3(0, 0, 1);
    m_mask = camera.cullingMask;
    // Half the screen height over the tangent of half the view angle: 1080 pixels at 60 degrees
    // give 540 / 0.577, about 935 pixels per unit at depth 1.
    m_pixelsPerUnit = static_cast<float>(camera.pixelHeight()) * 0.5f /
                      std::tan(camera.effectiveFieldOfView() * 0.5f * Mathf::Deg2Rad);

    // Collected by kind first, so that the dynamic geometry comes out grouped and neighbours with
    // the same texture can share a batch.
    std::vector<const LineRenderer*> lines;
    std::vector<const TrailRenderer*> trails;
    std::vector<const ParticleSystem*> particles;
    std::vector<const TextMesh*> texts;
    for (Renderer* r : renderers) {
        if (!(r->layerBit() & m_mask)) continue;
        switch (r->kind()) {
            case Renderer::Kind::Mesh: AddMesh(static_cast<MeshRenderer&>(*r), stats); break;
            case Renderer::Kind::Line: lines.push_back(static_cast<const LineRenderer*>(r)); break;
            case Renderer::Kind::Trail: trails.push_back(static_cast<const TrailRenderer*>(r)); break;
            case Renderer::Kind::Particles: particles.push_back(static_cast<const ParticleSystem*>(r)); break;
            case Renderer::Kind::Text: texts.push_back(static_cast<const TextMesh*>(r)); break;
        }
    }

    // Opaque batches, one per mesh and lighting mode.
    for (auto& o : m_opaque) {
        // Groups kept from earlier frames may have nothing to show in this one.
        if (o.items.empty()) continue;
        // The batch records the array's size before its items are appended, so it must be pushed
        // ahead of the insert.
        batches.push_back({o.mesh, o.lit, false, o.castShadows, static_cast<std::uint32_t>(instances.size()),
                           static_cast<std::uint32_t>(o.items.size())});
        instances.insert(instances.end(), o.items.begin(), o.items.end());
    }
    // Transparent, back to front, merged while the mesh repeats.
    std::sort(m_transparent.begin(), m_transparent.end(), [](const Transparent& a, const Transparent& b) { return a.distance > b.distance; });
    for (const Transparent& t : m_transparent) {
        // Only neighbours merge, since joining distant ones would break the depth order: meshes A
        // A B A become three batches of 2, 1 and 1 instances.
        if (batches.empty() || !batches.back().transparent || batches.back().mesh != t.mesh || batches.back().lit != t.lit)
            batches.push_back({t.mesh, t.lit, true, false, static_cast<std::uint32_t>(instances.size()), 0});
        instances.push_back(t.item);
        ++batches.back().instanceCount;
    }
    stats.meshInstances += static_cast<int>(instances.size());

    for (auto* l : lines) AddLine(*l);
    for (auto* t : trails) AddTrail(*t);
    for (auto* p : particles) AddParticles(*p);
    if (font && font->loaded())
        for (auto* t : texts) AddText(*t);

    // Forget meshes that stopped appearing so the index does not pin them.
    if (m_opaque.size() > 256) {
        std::erase_if(m_opaque, [](const Opaque& o) { return o.items.empty(); });
        // Erasing shifts the remaining groups, so the stored positions are rebuilt from scratch.
        m_opaqueIndex.clear();
        for (size_t i = 0; i < m_opaque.size(); ++i)
            m_opaqueIndex[OpaqueKey(*m_opaque[i].mesh, m_opaque[i].lit, m_opaque[i].castShadows)] = i;
    }
}

// Tests the bounding sphere against each plane separately. A sphere near a frustum corner can pass
// although it is out of view, which costs a draw but loses nothing visible.
bool FrameBuilder::Visible(const Vector3& c, float radius) const {
    for (const Vector4& p : m_planes)
        if (glm::dot(Vector3(p), c) + p.w < -radius) return false;
    return true;
}

void FrameBuilder::AddMesh(MeshRenderer& r, RenderSystem::FrameStats& stats) {
    const Mesh* mesh = r.mesh();
    if (!mesh || mesh->indices.empty() || (r.detail && !details)) return;
    const Matrix4x4& m = r.transform().localToWorldMatrix();
    const Vector3 center = Vector3(m * Vector4(mesh->boundsCenter(), 1.f));
    // The column lengths are the scales along the axes, and the largest one keeps the sphere big
    // enough: scales 1, 3 and 2 turn a radius of 0.5 into 1.5.
    const float scale = std::sqrt(std::max({glm::dot(Vector3(m[0]), Vector3(m[0])), glm::dot(Vector3(m[1]), Vector3(m[1])),
                                            glm::dot(Vector3(m[2]), Vector3(m[2]))}));
    const float radius = mesh->boundsRadius() * scale;
    if (!Visible(center, radius)) {
        ++stats.culled;
        return;
    }
    const std::shared_ptr<Mesh>* lod = nullptr;  // the coarser mesh drawn instead, if any
    if (lodPixels > 0.f && mesh->distant) {
        // The centre can lie beside or behind the camera while the sphere still reaches into view.
        // The floor avoids dividing by zero or less and yields a huge pixel size, so the full mesh
        // is kept.
        const float depth = std::max(glm::dot(center - m_camPos, m_camForward), 1e-3f);
        const float px = radius * m_pixelsPerUnit / depth;
        // Each step compares with half the previous limit: with lodPixels 40, a radius of 15
        // pixels passes 40 and 20 but not 10, so it goes two meshes down, if there are that many.
        for (float limit = lodPixels; mesh->distant && px < limit; limit *= 0.5f) {
            lod = &mesh->distant;
            mesh = lod->get();
        }
    }
    const Material& mat = *r.sharedMaterial();
    const InstanceData inst{m, mat.color};
    if (mat.transparent) {
        // Distance is measured along the view direction, not as a straight line to the camera.
        m_transparent.push_back({glm::dot(center - m_camPos, m_camForward), lod ? *lod : r.sharedMesh(), mat.lit, inst});
        return;
    }
    // Keyed by the mesh actually drawn, so near and distant versions of one object land in
    // separate groups.
    const std::uint64_t key = OpaqueKey(*mesh, mat.lit, r.castShadows);
    auto it = m_opaqueIndex.find(key);
    size_t idx;
    if (it == m_opaqueIndex.end()) {
        idx = m_opaque.size();
        m_opaque.push_back({lod ? *lod : r.sharedMesh(), mat.lit, r.castShadows, {}});
        m_opaqueIndex.emplace(key, idx);
    } else {
        idx = it->second;
        // A mesh edited in place keeps its id; a new mesh object at the same id cannot happen.
    }
    m_opaque[idx].items.push_back(inst);
}

// Must come before AddQuad or a ribbon's vertices, because those raise the count of the last
// batch. The same texture twice in a row continues the open batch.
void FrameBuilder::BeginDyn(TextureId texture) {
    if (dynBatches.empty() || dynBatches.back().texture != texture)
        dynBatches.push_back({texture, static_cast<std::uint32_t>(dynVertices.size()), 0});
}

void FrameBuilder::AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector2& uvA,
                           const Vector2& uvC, const Color& color) {
    // a top-left, b top-right, c bottom-right, d bottom-left.
    const DynVertex va{a, uvA, color}, vb{b, {uvC.x, uvA.y}, color}, vc{c, uvC, color}, vd{d, {uvA.x, uvC.y}, color};
    // Two triangles, a-b-c and a-c-d, share the diagonal from top left to bottom right.
    dynVertices.insert(dynVertices.end(), {va, vb, vc, va, vc, vd});
    dynBatches.back().vertexCount += 6;
}

// Draws a polyline as a strip turned toward the camera. Every point is pushed half its width to
// both sides, at right angles to the line and to the view.
void FrameBuilder::AddRibbon(const std::vector<Ribbon>& pts, bool loop) {
    const size_t n = pts.size();
    if (n < 2) return;
    BeginDyn(0);
    auto side = [&](size_t i) {
        // The direction at a point runs from its previous to its next neighbour; open ends use the
        // point itself, loops wrap around.
        const size_t prev = i > 0 ? i - 1 : (loop ? n - 1 : 0);
        const size_t next = i + 1 < n ? i + 1 : (loop ? 0 : n - 1);
        Vector3 t = pts[next].pos - pts[prev].pos;
        // Neighbours at the same place give no direction, so any fixed axis serves.
        if (Vec3::SqrMagnitude(t) < 1e-12f) t = Vector3(1, 0, 0);
        Vector3 s = glm::cross(t, m_camPos - pts[i].pos);
        // A line aimed straight at the camera has no sideways direction on screen; world up stands
        // in for the view.
        if (Vec3::SqrMagnitude(s) < 1e-12f) s = glm::cross(t, Vector3(0, 1, 0));
        return Vec3::Normalized(s) * (pts[i].width * 0.5f);
    };
    Vector3 s0 = side(0);
    // Four points make three segments when open and four when looped, the last one returning to
    // point 0.
    const size_t segments = loop ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        const size_t j = (i + 1) % n;
        const Vector3 s1 = side(j);
        const DynVertex l0{pts[i].pos - s0, {0, 0}, pts[i].color}, r0{pts[i].pos + s0, {1, 0}, pts[i].color};
        const DynVertex l1{pts[j].pos - s1, {0, 1}, pts[j].color}, r1{pts[j].pos + s1, {1, 1}, pts[j].color};
        dynVertices.insert(dynVertices.end(), {l0, r0, r1, l0, r1, l1});
        dynBatches.back().vertexCount += 6;
        // Reusing the offset makes neighbouring segments share an edge, so bends show no gaps.
        s0 = s1;
    }
}

void FrameBuilder::AddLine(const LineRenderer& r) {
    const std::vector<Vector3> pts = r.WorldPositions();
    if (pts.size() < 2) return;
    m_ribbon.clear();
    // At least 1 after the size check, so t runs from 0 to 1 without a division by zero. It counts
    // points, not length: five points give steps of 0.25.
    const float last = static_cast<float>(pts.size() - 1);
    for (size_t i = 0; i < pts.size(); ++i) {
        const float t = static_cast<float>(i) / last;
        m_ribbon.push_back({pts[i], Mathf::LerpUnclamped(r.startWidth, r.endWidth, t), Color::Lerp(r.startColor, r.endColor, t)});
    }
    AddRibbon(m_ribbon, r.loop);
}

void FrameBuilder::AddTrail(const TrailRenderer& r) {
    const auto& pts = r.points();
    if (pts.empty() || r.time <= 0.f) return;
    const double now = Time::timeAsDouble();
    m_ribbon.clear();
    // Oldest first; the object's current position is the head.
    for (const auto& p : pts) {
        // Age 0 is fresh and 1 is expired: with a time of 2, a point born 0.5 seconds ago gets
        // 0.25. The subtraction is done in double before narrowing, which keeps small differences
        // exact late in a long run.
        const float age = Mathf::Clamp01(static_cast<float>((now - p.born) / r.time));
        m_ribbon.push_back({p.position, Mathf::LerpUnclamped(r.startWidth, r.endWidth, age), r.colorGradient.Evaluate(age)});
    }
    if (r.emitting) {
        const Vector3 head = r.transform().position();
        // The head is added only when it is more than 0.0001 units from the newest point, which
        // avoids a segment without length.
        if (Vec3::SqrMagnitude(head - pts.back().position) > 1e-8f) m_ribbon.push_back({head, r.startWidth, r.colorGradient.Evaluate(0.f)});
    }
    AddRibbon(m_ribbon, false);
}

void FrameBuilder::AddParticles(const ParticleSystem& ps) {
    if (ps.particles().empty()) return;
    BeginDyn(particleTexture);
    // Quads are spanned by the camera's own right and up axes, so they all face the screen.
    const Vector3 right = m_camRot * Vector3(1, 0, 0), up = m_camRot * Vector3(0, 1, 0);
    const bool local = ps.simulationSpace == ParticleSystem::SimulationSpace::Local;
    const Matrix4x4& m = ps.transform().localToWorldMatrix();
    for (const auto& p : ps.particles()) {
        // Only the position goes through the transform; the particle size is used as it is.
        const Vector3 c = local ? Vector3(m * Vector4(p.position, 1.f)) : p.position;
        const float h = ps.ParticleSize(p) * 0.5f;
        const Vector3 rx = right * h, uy = up * h;
        AddQuad(c - rx + uy, c + rx + uy, c + rx - uy, c - rx - uy, {0, 0}, {1, 1}, ps.ParticleColor(p));
    }
}

void FrameBuilder::AddText(const TextMesh& t) {
    if (t.text.empty()) return;
    m_codepoints = DecodeUtf8(t.text);
    // Lines and their widths in atlas pixels.
    std::vector<std::pair<size_t, size_t>> lines;
    std::vector<float> widths;
    size_t start = 0;
    // Runs one past the end so that the last line is closed as well; a trailing newline therefore
    // adds an empty line.
    for (size_t i = 0; i <= m_codepoints.size(); ++i) {
        if (i == m_codepoints.size() || m_codepoints[i] == '\n') {
            float w = 0.f;
            for (size_t k = start; k < i; ++k) w += font->Get(m_codepoints[k]).advance;
            lines.emplace_back(start, i);
            widths.push_back(w);
            start = i + 1;
        }
    }
    const float lineH = font->lineHeight() * std::max(0.01f, t.lineSpacing);
    const float blockW = *std::max_element(widths.begin(), widths.end());
    // The first line takes the plain line height and each further one the spaced height: three
    // lines of height 10 at spacing 1.5 make 10 + 2 * 15 = 40.
    const float blockH = font->lineHeight() + lineH * static_cast<float>(lines.size() - 1);
    // The anchor value counts through a 3 by 3 grid row by row, so 7 means column 1 and row 2:
    // centred, lower.
    const int a = static_cast<int>(t.anchor);
    const float ax = (a % 3) * 0.5f * blockW;       // 0 left, 0.5 centre, 1 right
    const float ay = (a / 3) * 0.5f * blockH;       // 0 upper, 0.5 middle, 1 lower
    // Turns atlas pixels into local units, so that one line is characterSize high.
    const float scale = t.characterSize / font->lineHeight();

    Matrix4x4 m;
    // Facing text takes the camera's rotation instead of the object's but keeps its position and
    // scale.
    if (t.faceCamera) {
        m = glm::translate(Matrix4x4(1.f), t.transform().position()) * glm::mat4_cast(m_camRot) *
            glm::scale(Matrix4x4(1.f), t.transform().lossyScale());
    } else {
        m = t.transform().localToWorldMatrix();
    }
    m = m * glm::scale(Matrix4x4(1.f), Vector3(scale, scale, scale));
    // Layout runs downward from the block's top left corner and local space upward, hence ay - y.
    auto toWorld = [&](float x, float y) { return Vector3(m * Vector4(x - ax, ay - y, 0.f, 1.f)); };

    BeginDyn(fontTexture);
    for (size_t li = 0; li < lines.size(); ++li) {
        float pen = 0.f;
        // Alignment shifts a line within the block; where the block sits is up to the anchor.
        if (t.alignment == TextMesh::Alignment::Center) pen = (blockW - widths[li]) * 0.5f;
        if (t.alignment == TextMesh::Alignment::Right) pen = blockW - widths[li];
        const float baseline = font->ascent() + lineH * static_cast<float>(li);
        for (size_t k = lines[li].first; k < lines[li].second; ++k) {
            const FontAtlas::Glyph& g = font->Get(m_codepoints[k]);
            // Glyphs without width, such as the space, add no quad but still move the pen.
            if (g.x1 > g.x0) {
                const float x0 = pen + g.x0, x1 = pen + g.x1, y0 = baseline + g.y0, y1 = baseline + g.y1;
                AddQuad(toWorld(x0, y0), toWorld(x1, y0), toWorld(x1, y1), toWorld(x0, y1), {g.u0, g.v0}, {g.u1, g.v1}, t.color);
            }
            pen += g.advance;
        }
    }
}

}  // namespace render_detail
