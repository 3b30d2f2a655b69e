#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/render/detail/Backend.h"

namespace render_detail {
namespace {

// Shaders are written once in the common subset of GLSL 3.30 core and
// GLSL ES 3.00; only the first lines differ.
const char* VersionPrefix() {
    return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
}

const char* kMeshVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec4 vColor;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    // Inverse-transpose of rotation * scale without an inverse per vertex.
    vec3 s2 = vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz));
    vNormal = mat3(m) * (aNormal / max(s2, vec3(1e-8)));
    vColor = aColor * iColor;
    gl_Position = uViewProj * (m * vec4(aPos, 1.0));
}
)";

const char* kMeshFS = R"(
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uLit;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    // Sky-facing surfaces get a little more ambient: keeps silhouettes readable.
    vec3 light = uAmbient * (0.8 + 0.2 * n.y) + uLightColor * diffuse;
    vec3 rgb = mix(vColor.rgb, vColor.rgb * light, uLit);
    fragColor = vec4(min(rgb, vec3(1.0)), vColor.a);
}
)";

const char* kDynVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kTexFS = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform float uFlipY;
out vec4 fragColor;
void main() {
    vec2 uv = vec2(vUV.x, mix(vUV.y, 1.0 - vUV.y, uFlipY));
    vec4 c = vColor * texture(uTex, uv);
    if (c.a < 0.002) discard;
    fragColor = c;
}
)";

const char* kOverlayVS = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

GLuint Compile(GLenum type, const char* body, const char* name) {
    const std::string src = std::string(VersionPrefix()) + body;
    const char* p = src.c_str();
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error("render: shader {} does not compile: {}", name, log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vs, const char* fs, const char* name) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, name), f = Compile(GL_FRAGMENT_SHADER, fs, name);
    if (!v || !f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error("render: shader program {} does not link: {}", name, log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    unsigned version = 0;
    GLsizei indexCount = 0;
    std::weak_ptr<Mesh> owner;
};

struct GpuTexture {
    GLuint tex = 0, fbo = 0, depth = 0;
    int w = 0, h = 0;
    bool target = false;
};

class GLBackend final : public Backend {
public:
    bool Init() {
        m_meshProg = Link(kMeshVS, kMeshFS, "mesh");
        m_dynProg = Link(kDynVS, kTexFS, "world-sprite");
        m_overlayProg = Link(kOverlayVS, kTexFS, "overlay");
        if (!m_meshProg || !m_dynProg || !m_overlayProg) return false;
        m_uMeshViewProj = glGetUniformLocation(m_meshProg, "uViewProj");
        m_uLightDir = glGetUniformLocation(m_meshProg, "uLightDir");
        m_uLightColor = glGetUniformLocation(m_meshProg, "uLightColor");
        m_uAmbient = glGetUniformLocation(m_meshProg, "uAmbient");
        m_uLit = glGetUniformLocation(m_meshProg, "uLit");
        m_uDynViewProj = glGetUniformLocation(m_dynProg, "uViewProj");
        m_uDynFlip = glGetUniformLocation(m_dynProg, "uFlipY");
        m_uOverlayScreen = glGetUniformLocation(m_overlayProg, "uScreen");
        m_uOverlayFlip = glGetUniformLocation(m_overlayProg, "uFlipY");
        glUseProgram(m_dynProg);
        glUniform1i(glGetUniformLocation(m_dynProg, "uTex"), 0);
        glUseProgram(m_overlayProg);
        glUniform1i(glGetUniformLocation(m_overlayProg, "uTex"), 0);
        glUseProgram(0);

        glGenBuffers(1, &m_instanceVbo);

        glGenVertexArrays(1, &m_dynVao);
        glGenBuffers(1, &m_dynVbo);
        glBindVertexArray(m_dynVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_dynVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DynVertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DynVertex), reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(DynVertex), reinterpret_cast<void*>(20));

        glGenVertexArrays(1, &m_overlayVao);
        glGenBuffers(1, &m_overlayVbo);
        glGenBuffers(1, &m_overlayIbo);
        glBindVertexArray(m_overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_overlayVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_overlayIbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, pos)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, color)));
        glBindVertexArray(0);

        const std::uint8_t white[4] = {255, 255, 255, 255};
        GpuTexture t;
        t.w = t.h = 1;
        glGenTextures(1, &t.tex);
        glBindTexture(GL_TEXTURE_2D, t.tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        SetSampling();
        m_textures[0] = t;
        return glGetError() == GL_NO_ERROR;
    }

    ~GLBackend() override {
        for (auto& [id, m] : m_meshes) FreeMesh(m);
        for (auto& [id, t] : m_textures) FreeTexture(t);
        glDeleteProgram(m_meshProg);
        glDeleteProgram(m_dynProg);
        glDeleteProgram(m_overlayProg);
        glDeleteBuffers(1, &m_instanceVbo);
        glDeleteBuffers(1, &m_dynVbo);
        glDeleteBuffers(1, &m_overlayVbo);
        glDeleteBuffers(1, &m_overlayIbo);
        glDeleteVertexArrays(1, &m_dynVao);
        glDeleteVertexArrays(1, &m_overlayVao);
    }

    bool hasGL() const override { return true; }

    void BeginFrame(int screenW, int screenH) override {
        if (++m_frame % 120 == 0) PurgeMeshes();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, screenW, screenH);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClearDepthf(1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    void BeginPass(const CameraPass& pass) override {
        m_pass = pass;
        GLuint fbo = 0;
        if (pass.target) {
            auto it = m_textures.find(pass.target);
            if (it != m_textures.end() && it->second.fbo) fbo = it->second.fbo;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(pass.x, pass.y, pass.w, pass.h);
        glEnable(GL_SCISSOR_TEST);
        glScissor(pass.x, pass.y, pass.w, pass.h);
        glDepthMask(GL_TRUE);
        if (pass.clear == CameraClearFlags::SolidColor) {
            glClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (pass.clear == CameraClearFlags::Depth) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    }

    void EndPass() override {
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void DrawMeshes(const std::vector<InstanceData>& instances, const std::vector<MeshBatch>& batches,
                    RenderSystem::FrameStats& stats) override {
        if (instances.empty() || batches.empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
        const auto bytes = static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData));
        if (bytes > m_instanceCapacity) {
            m_instanceCapacity = bytes * 3 / 2;
            glBufferData(GL_ARRAY_BUFFER, m_instanceCapacity, nullptr, GL_STREAM_DRAW);
        } else {
            glBufferData(GL_ARRAY_BUFFER, m_instanceCapacity, nullptr, GL_STREAM_DRAW);  // orphan
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());

        glUseProgram(m_meshProg);
        glUniformMatrix4fv(m_uMeshViewProj, 1, GL_FALSE, glm::value_ptr(m_pass.viewProj));
        const Vector3 dir = Vec3::Normalized(m_pass.light.direction);
        glUniform3f(m_uLightDir, dir.x, dir.y, dir.z);
        glUniform3f(m_uLightColor, m_pass.light.color.x, m_pass.light.color.y, m_pass.light.color.z);
        glUniform3f(m_uAmbient, m_pass.light.ambient.x, m_pass.light.ambient.y, m_pass.light.ambient.z);
        // Triangles wind so that cross(b - a, c - a) points outward; through a
        // left-handed view that is clockwise on screen.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        bool blending = false;
        glDisable(GL_BLEND);
        for (const MeshBatch& b : batches) {
            GpuMesh* gm = Upload(b.mesh);
            if (!gm || gm->indexCount == 0) continue;
            if (b.transparent != blending) {
                blending = b.transparent;
                if (blending) {
                    glEnable(GL_BLEND);
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    glDepthMask(GL_FALSE);
                } else {
                    glDisable(GL_BLEND);
                    glDepthMask(GL_TRUE);
                }
            }
            glUniform1f(m_uLit, b.lit ? 1.f : 0.f);
            glBindVertexArray(gm->vao);
            glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
            const size_t base = static_cast<size_t>(b.firstInstance) * sizeof(InstanceData);
            for (GLuint c = 0; c < 4; ++c)
                glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(base + c * 16));
            glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(base + 64));
            glDrawElementsInstanced(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.instanceCount));
            ++stats.drawCalls;
            stats.triangles += static_cast<long>(gm->indexCount / 3) * b.instanceCount;
        }
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glDisable(GL_CULL_FACE);
    }

    void DrawDynamic(const std::vector<DynVertex>& vertices, const std::vector<DynBatch>& batches,
                     RenderSystem::FrameStats& stats) override {
        if (vertices.empty() || batches.empty()) return;
        glUseProgram(m_dynProg);
        glUniformMatrix4fv(m_uDynViewProj, 1, GL_FALSE, glm::value_ptr(m_pass.viewProj));
        glBindVertexArray(m_dynVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_dynVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DynVertex)), vertices.data(), GL_STREAM_DRAW);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glActiveTexture(GL_TEXTURE0);
        for (const DynBatch& b : batches) {
            const GpuTexture& t = TextureOrWhite(b.texture);
            glBindTexture(GL_TEXTURE_2D, t.tex);
            glUniform1f(m_uDynFlip, t.target ? 1.f : 0.f);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.firstVertex), static_cast<GLsizei>(b.vertexCount));
            ++stats.drawCalls;
            stats.triangles += b.vertexCount / 3;
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    void DrawOverlay(const DrawList2D& list, int screenW, int screenH) override {
        if (list.commands.empty() || list.vertices.empty()) return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, screenW, screenH);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(m_overlayProg);
        glUniform2f(m_uOverlayScreen, static_cast<float>(screenW), static_cast<float>(screenH));
        glBindVertexArray(m_overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_overlayVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(Vertex2D)), list.vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_overlayIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)), list.indices.data(), GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
        for (const DrawCmd2D& cmd : list.commands) {
            if (cmd.indexCount == 0 || cmd.firstIndex + cmd.indexCount > list.indices.size()) continue;
            if (cmd.clip.w >= 0.f) {
                // Clip rects are top-left based; GL scissors bottom-left.
                const int x = static_cast<int>(std::floor(cmd.clip.x));
                const int y = static_cast<int>(std::floor(static_cast<float>(screenH) - (cmd.clip.y + cmd.clip.h)));
                glEnable(GL_SCISSOR_TEST);
                glScissor(x, y, std::max(0, static_cast<int>(std::ceil(cmd.clip.w))), std::max(0, static_cast<int>(std::ceil(cmd.clip.h))));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            const GpuTexture& t = TextureOrWhite(cmd.texture);
            glBindTexture(GL_TEXTURE_2D, t.tex);
            glUniform1f(m_uOverlayFlip, t.target ? 1.f : 0.f);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<size_t>(cmd.firstIndex) * sizeof(std::uint32_t)));
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glBindVertexArray(0);
    }

    TextureId CreateTexture(int w, int h, const std::uint8_t* rgba) override {
        if (w <= 0 || h <= 0) {
            Log::Warn("render: texture of size {}x{} refused", w, h);
            return 0;
        }
        const TextureId id = m_next++;
        GpuTexture t;
        glGenTextures(1, &t.tex);
        m_textures[id] = t;
        UpdateTexture(id, w, h, rgba);
        return id;
    }

    void UpdateTexture(TextureId id, int w, int h, const std::uint8_t* rgba) override {
        auto it = m_textures.find(id);
        if (id == 0 || it == m_textures.end() || w <= 0 || h <= 0) return;
        GpuTexture& t = it->second;
        glBindTexture(GL_TEXTURE_2D, t.tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (t.w == w && t.h == h && rgba)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        t.w = w;
        t.h = h;
        SetSampling();
    }

    void DestroyTexture(TextureId id) override {
        auto it = m_textures.find(id);
        if (id == 0 || it == m_textures.end()) return;
        FreeTexture(it->second);
        m_textures.erase(it);
    }

    TextureId CreateRenderTarget(int w, int h) override {
        const TextureId id = CreateTexture(w, h, nullptr);
        if (!id) return 0;
        GpuTexture& t = m_textures[id];
        t.target = true;
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.tex, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Error("render: render texture {}x{} is not a complete framebuffer", w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ClearRenderTarget(id, Color(0, 0, 0, 0));
        return id;
    }

    void ClearRenderTarget(TextureId id, const Color& c) override {
        auto it = m_textures.find(id);
        if (it == m_textures.end() || !it->second.fbo) return;
        glBindFramebuffer(GL_FRAMEBUFFER, it->second.fbo);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(c.r, c.g, c.b, c.a);
        glClearDepthf(1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void UploadRenderTarget(TextureId id, const PixelImage& image) override {
        auto it = m_textures.find(id);
        if (it == m_textures.end() || it->second.w != image.width || it->second.h != image.height || image.empty()) return;
        // Bottom row first, as a drawn target holds it.
        glBindTexture(GL_TEXTURE_2D, it->second.tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    }

    PixelImage ReadPixels(TextureId id, int screenW, int screenH) override {
        PixelImage img;
        GLuint fbo = 0;
        if (id) {
            auto it = m_textures.find(id);
            if (it == m_textures.end() || !it->second.fbo) return img;
            fbo = it->second.fbo;
            img.width = it->second.w;
            img.height = it->second.h;
        } else {
            img.width = screenW;
            img.height = screenH;
        }
        img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return img;
    }

private:
    static void SetSampling() {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    const GpuTexture& TextureOrWhite(TextureId id) const {
        auto it = m_textures.find(id);
        return it != m_textures.end() ? it->second : m_textures.at(0);
    }

    GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh) {
        if (!mesh) return nullptr;
        GpuMesh& gm = m_meshes[mesh->id()];
        if (gm.vao && gm.version == mesh->version()) return &gm;
        if (!gm.vao) {
            glGenVertexArrays(1, &gm.vao);
            glGenBuffers(1, &gm.vbo);
            glGenBuffers(1, &gm.ibo);
            glBindVertexArray(gm.vao);
            glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.ibo);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, color)));
            glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
            for (GLuint c = 0; c < 5; ++c) {
                glEnableVertexAttribArray(3 + c);
                glVertexAttribDivisor(3 + c, 1);
            }
        } else {
            glBindVertexArray(gm.vao);
        }
        gm.owner = mesh;
        gm.version = mesh->version();
        gm.indexCount = static_cast<GLsizei>(mesh->indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)), mesh->vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)), mesh->indices.data(), GL_STATIC_DRAW);
        return &gm;
    }

    void PurgeMeshes() {
        for (auto it = m_meshes.begin(); it != m_meshes.end();) {
            if (it->second.owner.expired()) {
                FreeMesh(it->second);
                it = m_meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    static void FreeMesh(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    static void FreeTexture(GpuTexture& t) {
        glDeleteTextures(1, &t.tex);
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    }

    GLuint m_meshProg = 0, m_dynProg = 0, m_overlayProg = 0;
    GLint m_uMeshViewProj = -1, m_uLightDir = -1, m_uLightColor = -1, m_uAmbient = -1, m_uLit = -1;
    GLint m_uDynViewProj = -1, m_uDynFlip = -1, m_uOverlayScreen = -1, m_uOverlayFlip = -1;
    GLuint m_instanceVbo = 0;
    GLsizeiptr m_instanceCapacity = 0;
    GLuint m_dynVao = 0, m_dynVbo = 0;
    GLuint m_overlayVao = 0, m_overlayVbo = 0, m_overlayIbo = 0;
    std::unordered_map<std::uint64_t, GpuMesh> m_meshes;
    std::unordered_map<TextureId, GpuTexture> m_textures;
    TextureId m_next = 1;
    CameraPass m_pass;
    long m_frame = 0;
};

}  // namespace

std::shared_ptr<Backend> CreateGLBackend() {
    auto b = std::make_shared<GLBackend>();
    if (!b->Init()) return nullptr;
    return b;
}

}  // namespace render_detail
