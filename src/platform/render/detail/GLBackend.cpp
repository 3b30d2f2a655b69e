/*
 * Draws the frame lists with OpenGL and owns the GL copies of meshes, textures and render targets.
 * A frame runs from BeginFrame through, for each camera, DrawShadowMap, BeginPass, DrawMeshes,
 * DrawDynamic and EndPass, with DrawOverlay painting on the window. BeginPass stores the camera
 * pass that the later draws read, and the shadow map, the pending sky and the uploaded instances
 * are handed from one call to the next through members. Meshes are uploaded on first use and again
 * when their version changes. The methods expect the GL context to be current, and each sets the
 * GL state it depends on.
 */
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
    // GLSL wants the version line first, so Compile puts this ahead of everything else. ES
    // fragment shaders have no default precision for float, and ES has none for sampler2DShadow,
    // hence the extra lines.
    return epoxy_is_desktop_gl() ? "#version 330 core\n"
                                 : "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
}

// The instanced mesh inputs and their transform, shared by both mesh programs.
const char* kMeshInputs = R"(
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
// World position; the normal and colour go out as well.
vec4 Instance() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    // Inverse-transpose of rotation * scale without an inverse per vertex.
    vec3 s2 = vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz));
    vNormal = mat3(m) * (aNormal / max(s2, vec3(1e-8)));
    vColor = aColor * iColor;
    return m * vec4(aPos, 1.0);
}
)";

// Link puts kMeshInputs in front of this body. Instance() also writes vNormal and vColor, so the
// single call fills the outputs the fragment stage needs.
const char* kMeshVS = R"(
void main() { gl_Position = uViewProj * Instance(); }
)";

// The look's vertex stage: the light that varies slowly over a surface
// (hemisphere ambient, rim, haze) is worked out per vertex; the key light and
// its shadow per pixel, at a place in the shadow map found per vertex.
const char* kLookMeshVS = R"(
uniform vec3 uAmbient;
uniform vec3 uGround;
uniform vec3 uRim;
uniform vec4 uHaze;
uniform vec3 uCamPos;
uniform mat4 uShadowVP;
uniform vec2 uShadowBias;  // x: normal offset (world), y: depth bias
out vec3 vAmbient;  // linear light from sky, ground and rim
out float vHaze;
out vec3 vShadowPos;  // in the shadow map (uv, depth): the light's projection is affine
void main() {
    vec4 w = Instance();
    vec3 n = normalize(vNormal);
    vShadowPos = (uShadowVP * vec4(w.xyz + n * uShadowBias.x, 1.0)).xyz * 0.5 + 0.5;
    vec3 toCam = uCamPos - w.xyz;
    float dist = length(toCam);
    float facing = max(dot(n, toCam / max(dist, 1e-4)), 0.0);
    // On upright surfaces only: outlines figures, leaves the ground alone.
    float edge = 1.0 - facing;
    float rim = edge * edge * edge * (1.0 - 0.9 * abs(n.y));
    vAmbient = mix(uGround, uAmbient, n.y * 0.5 + 0.5) + uRim * rim;
    // Beyond where anything of the battle stands the far ground melts into
    // the sky's horizon, so the field ends without a hard line.
    vHaze = uHaze.a > 0.0 ? max(1.0 - exp(-dist * uHaze.a), smoothstep(105.0, 175.0, dist)) : 0.0;
    gl_Position = uViewProj * w;
}
)";

// The plain shading: kept as the fallback for a driver that cannot run the
// full one, and as the "before" of the look's benchmark.
const char* kPlainMeshFS = R"(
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
    vec3 light = uAmbient * (0.8 + 0.2 * n.y) + uLightColor * diffuse;
    vec3 rgb = mix(vColor.rgb, vColor.rgb * light, uLit);
    fragColor = vec4(min(rgb, vec3(1.0)), vColor.a);
}
)";

// The look: colours to linear, hemisphere ambient, the key light through a
// soft shadow map, a rim on silhouettes, haze with distance, a tone curve
// that keeps everything below 0.8 as it is and rolls off above (toward 1,
// with slope 1 at 0.8), back to sRGB.
const char* kLookMeshFS = R"(
in vec3 vNormal;
in vec4 vColor;
in vec3 vAmbient;
in float vHaze;
in vec3 vShadowPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec4 uHaze;        // rgb: horizon colour (linear), a: density per unit
uniform float uLit;
uniform vec4 uShadow;      // x: on, y: texel (uv), z: strength, w: soft
uniform vec2 uShadowBias;  // x: normal offset (world), y: depth bias
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

// Gamma 2 for the round trip: within a few percent of sRGB and far cheaper
// than pow() on a software rasteriser.
vec3 Tone(vec3 x) {
    vec3 over = max(x - 0.8, 0.0) * 5.0;
    return min(x, 0.8 + 0.2 * over / (1.0 + over));
}
float Shadow() {
    if (uShadow.x < 0.5) return 1.0;
    vec3 c = vShadowPos;
    if (c.x <= 0.0 || c.y <= 0.0 || c.x >= 1.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    float z = c.z - uShadowBias.y;
    float t = uShadow.y;
    float lit;
    if (uShadow.w > 0.5) {
        // Four bilinear taps: a 4x4 texel footprint, soft edges.
        lit = texture(uShadowMap, vec3(c.xy + vec2(-t, -t), z));
        lit += texture(uShadowMap, vec3(c.xy + vec2(t, -t), z));
        lit += texture(uShadowMap, vec3(c.xy + vec2(-t, t), z));
        lit += texture(uShadowMap, vec3(c.xy + vec2(t, t), z));
        lit *= 0.25;
    } else {
        lit = texture(uShadowMap, vec3(c.xy, z));
    }
    return 1.0 - uShadow.z * (1.0 - lit);
}
void main() {
    if (uLit < 0.5) {
        fragColor = vColor;
        return;
    }
    vec3 albedo = vColor.rgb * vColor.rgb;
    vec3 n = normalize(vNormal);
    float ndl = max(dot(n, -uLightDir), 0.0);
    float sh = ndl > 0.0 ? Shadow() : 1.0;
    vec3 rgb = albedo * (vAmbient + uLightColor * (ndl * sh));
    rgb = mix(rgb, uHaze.rgb, vHaze);
    fragColor = vec4(sqrt(Tone(max(rgb, vec3(0.0)))), vColor.a);
}
)";

// Uses the same attribute locations as the mesh programs, 0 for the position and 3 to 6 for the
// matrix, so the vertex arrays built by Upload serve the shadow pass too. Normals and colours stay
// unread.
const char* kShadowVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0));
}
)";

// The shadow framebuffer has no colour buffer, so this output goes nowhere; the pass is run for
// its depth.
const char* kShadowFS = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The sky: a vertical gradient through the camera's background colour, which
// it shows at a little above the horizon.
const char* kSkyVS = R"(
layout(location = 0) in vec2 aPos;
out vec2 vNdc;
void main() {
    vNdc = aPos;
    gl_Position = vec4(aPos, 1.0, 1.0);
}
)";

const char* kSkyFS = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uBackground;
out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float e = dir.y;
    // Paler toward the horizon by day, barely at night.
    float luma = dot(uBackground, vec3(0.2126, 0.7152, 0.0722));
    vec3 horizon = mix(uBackground, vec3(1.0), 0.45 * luma);
    vec3 zenith = uBackground * vec3(0.72, 0.8, 0.95);
    vec3 c = e < 0.12 ? mix(horizon, uBackground, smoothstep(-0.05, 0.12, e))
                      : mix(uBackground, zenith, smoothstep(0.12, 0.7, e));
    fragColor = vec4(c, 1.0);
}
)";

// FrameBuilder delivers these vertices in world space already, so only the camera matrix is
// applied. The locations match the layout Init gives m_dynVao.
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

// Shared by the world sprites and the overlay. Drawn targets hold their bottom row first, unlike
// uploaded images, so uFlipY of 1 turns v = 0.25 into 0.75. Pixels with an alpha below 0.002,
// about half an 8-bit step, are dropped.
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

// Maps pixels from the top left corner to clip space, with y turned over: on an 800 x 600 screen
// the point (400, 150) becomes (0, 0.5).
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

// Joins version line, head and body in that order and returns the shader, which then belongs to
// the caller. A failure is logged under the given name and returns 0.
GLuint Compile(GLenum type, const char* body, const char* name, const char* head = "") {
    const std::string src = std::string(VersionPrefix()) + head + body;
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

// vsHead goes before the vertex stage's body (shared inputs and functions).
GLuint Link(const char* vs, const char* fs, const char* name, const char* vsHead = "") {
    // Both stages are compiled before the check, so errors in both reach the log in one run.
    GLuint v = Compile(GL_VERTEX_SHADER, vs, name, vsHead), f = Compile(GL_FRAGMENT_SHADER, fs, name);
    if (!v || !f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // GL only marks attached shaders for deletion; they go away together with the program.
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

// The GL side of one Mesh. The version tells when the buffers are out of date, and the weak owner
// lets PurgeMeshes notice that the mesh is gone without keeping it alive.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    unsigned version = 0;
    GLsizei indexCount = 0;
    std::weak_ptr<Mesh> owner;
};

// The framebuffer and depth buffer stay 0 for plain textures. The target flag tells the draws to
// flip v when they sample it.
struct GpuTexture {
    GLuint tex = 0, fbo = 0, depth = 0;
    int w = 0, h = 0;
    bool target = false;
};

class GLBackend final : public Backend {
public:
    // Builds the programs, vertex layouts and the white texture. The plain, world-sprite and
    // overlay programs are required; when the look, shadow or sky program fails, drawing goes on
    // without that feature.
    bool Init() {
        m_plain.prog = Link(kMeshVS, kPlainMeshFS, "mesh", kMeshInputs);
        m_dynProg = Link(kDynVS, kTexFS, "world-sprite");
        m_overlayProg = Link(kOverlayVS, kTexFS, "overlay");
        if (!m_plain.prog || !m_dynProg || !m_overlayProg) return false;
        m_plain.Locate();
        // The look's programs are optional: without them the plain shading
        // draws (a log line names the one that failed).
        m_look.prog = Link(kLookMeshVS, kLookMeshFS, "mesh-look", kMeshInputs);
        if (m_look.prog) {
            m_look.Locate();
            glUseProgram(m_look.prog);
            // The shadow map lives on texture unit 1, where DrawMeshes binds it; unit 0 is left to
            // ordinary textures. glUniform calls affect the program in use, which is why
            // glUseProgram comes first.
            glUniform1i(glGetUniformLocation(m_look.prog, "uShadowMap"), 1);
        } else {
            Log::Warn("render: the full shading is off; surfaces are drawn with the plain shading");
        }
        m_shadowProg = Link(kShadowVS, kShadowFS, "shadow");
        m_uShadowViewProj = m_shadowProg ? glGetUniformLocation(m_shadowProg, "uViewProj") : -1;
        m_skyProg = Link(kSkyVS, kSkyFS, "sky");
        if (m_skyProg) {
            m_uSkyInv = glGetUniformLocation(m_skyProg, "uInvViewProj");
            m_uSkyBg = glGetUniformLocation(m_skyProg, "uBackground");
            // One oversized triangle covers the whole clip square: its long edge runs along x + y
            // = 2 and just touches the corner (1, 1). The parts outside are clipped away.
            const float tri[6] = {-1.f, -1.f, 3.f, -1.f, -1.f, 3.f};
            glGenVertexArrays(1, &m_skyVao);
            glGenBuffers(1, &m_skyVbo);
            glBindVertexArray(m_skyVao);
            glBindBuffer(GL_ARRAY_BUFFER, m_skyVbo);
            glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
            glBindVertexArray(0);
        }
        m_uDynViewProj = glGetUniformLocation(m_dynProg, "uViewProj");
        m_uDynFlip = glGetUniformLocation(m_dynProg, "uFlipY");
        m_uOverlayScreen = glGetUniformLocation(m_overlayProg, "uScreen");
        m_uOverlayFlip = glGetUniformLocation(m_overlayProg, "uFlipY");
        glUseProgram(m_dynProg);
        glUniform1i(glGetUniformLocation(m_dynProg, "uTex"), 0);
        glUseProgram(m_overlayProg);
        glUniform1i(glGetUniformLocation(m_overlayProg, "uTex"), 0);
        glUseProgram(0);

        // One buffer holds the instances of every mesh; BindInstances aims each mesh's vertex
        // array at its own range.
        glGenBuffers(1, &m_instanceVbo);

        glGenVertexArrays(1, &m_dynVao);
        glGenBuffers(1, &m_dynVbo);
        glBindVertexArray(m_dynVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_dynVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DynVertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        // The offsets follow DynVertex: 12 bytes of position, then 8 of uv, so the colour starts
        // at 20 and ends at 36, the size asserted in Backend.h.
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DynVertex), reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(DynVertex), reinterpret_cast<void*>(20));

        glGenVertexArrays(1, &m_overlayVao);
        glGenBuffers(1, &m_overlayVbo);
        glGenBuffers(1, &m_overlayIbo);
        glBindVertexArray(m_overlayVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_overlayVbo);
        // The index buffer binding is stored in the vertex array, so it has to be made while
        // m_overlayVao is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_overlayIbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, pos)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, color)));
        glBindVertexArray(0);

        // Id 0 is a single white pixel. Untextured geometry is multiplied by it and keeps its own
        // colour, so it can run through the same shader as textured geometry.
        const std::uint8_t white[4] = {255, 255, 255, 255};
        GpuTexture t;
        t.w = t.h = 1;
        glGenTextures(1, &t.tex);
        glBindTexture(GL_TEXTURE_2D, t.tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        SetSampling();
        m_textures[0] = t;
        // Reports an error left by any of the calls above, so a half-built backend is not handed
        // out.
        return glGetError() == GL_NO_ERROR;
    }

    // Needs the context to be current still. It also runs after a failed Init, when some names are
    // 0; GL ignores zero in these delete calls.
    ~GLBackend() override {
        for (auto& [id, m] : m_meshes) FreeMesh(m);
        for (auto& [id, t] : m_textures) FreeTexture(t);
        glDeleteProgram(m_plain.prog);
        if (m_look.prog) glDeleteProgram(m_look.prog);
        if (m_shadowProg) glDeleteProgram(m_shadowProg);
        if (m_skyProg) glDeleteProgram(m_skyProg);
        if (m_skyVao) glDeleteVertexArrays(1, &m_skyVao);
        if (m_skyVbo) glDeleteBuffers(1, &m_skyVbo);
        FreeShadowMap();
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
        // Looking for dead meshes every 120th frame keeps the walk over the whole map rare.
        if (++m_frame % 120 == 0) PurgeMeshes();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, screenW, screenH);
        // A clear obeys both the scissor box and the depth mask, so either one left over from
        // earlier drawing would leave part of the window uncleared.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClearDepthf(1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    void BeginPass(const CameraPass& pass) override {
        // Kept as a copy, because DrawMeshes, DrawDynamic and the sky read it after this call has
        // returned.
        m_pass = pass;
        m_skyPending = false;
        GLuint fbo = 0;
        if (pass.target) {
            auto it = m_textures.find(pass.target);
            // An unknown id, or a texture that is no render target, leaves fbo at 0 and so draws
            // to the window.
            if (it != m_textures.end() && it->second.fbo) fbo = it->second.fbo;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(pass.x, pass.y, pass.w, pass.h);
        // glClear ignores the viewport. Without the scissor box, clearing for one camera would
        // wipe what others drew elsewhere in the same target.
        glEnable(GL_SCISSOR_TEST);
        glScissor(pass.x, pass.y, pass.w, pass.h);
        glDepthMask(GL_TRUE);
        if (pass.clear == CameraClearFlags::SolidColor) {
            // The background is laid down even when a sky will follow, so the picture is complete
            // if the sky program is unavailable.
            glClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            // After the opaque surfaces: only the pixels they leave get the gradient.
            m_skyPending = pass.light.sky && m_skyProg;
        } else if (pass.clear == CameraClearFlags::Depth) {
            // Keeps the colours of earlier passes and lets this camera draw on top of them.
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glEnable(GL_DEPTH_TEST);
        // Less-or-equal matters to the sky: it sits at depth 1, exactly the cleared value, and a
        // strict test would reject it.
        glDepthFunc(GL_LEQUAL);
    }

    // At the far plane behind everything drawn so far; the caller's program
    // and vertex array are set again by its next draw.
    void DrawSkyIfPending() {
        // Called from several places, and the flag makes the first of them draw. That way the sky
        // comes after the opaque meshes and before anything blended, or in EndPass when nothing
        // else was drawn.
        if (!m_skyPending) return;
        m_skyPending = false;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Writing is off so that the depth buffer keeps what the opaque surfaces left.
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(m_skyProg);
        glUniformMatrix4fv(m_uSkyInv, 1, GL_FALSE, glm::value_ptr(m_pass.inverseViewProj));
        glUniform3f(m_uSkyBg, m_pass.background.r, m_pass.background.g, m_pass.background.b);
        glBindVertexArray(m_skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
    }

    // Must run before BeginPass, as it changes the framebuffer, the viewport and the scissor test.
    // It keeps the shadow settings for DrawMeshes, and m_shadowReady turns true only once the map
    // has been drawn.
    void DrawShadowMap(const ShadowPass& shadow, const std::vector<InstanceData>& instances,
                       const std::vector<MeshBatch>& batches, RenderSystem::FrameStats& stats) override {
        m_shadow = shadow;
        m_shadowReady = false;
        // Only the look program samples the map, so without it drawing one would be wasted.
        if (!m_shadowProg || !m_look.prog || instances.empty()) return;
        if (!EnsureShadowMap(shadow.size)) return;
        UploadInstances(instances);
        glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
        // Uses the size actually allocated, which EnsureShadowMap may have clamped.
        glViewport(0, 0, m_shadowSize, m_shadowSize);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearDepthf(1.f);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        // The far faces only: half the triangles to fill, and the depth kept
        // is behind the lit surface, so it does not shadow itself. Every
        // caster is closed (thin pieces are boxes), so none goes missing.
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        // Same winding as in DrawMeshes with the opposite side culled.
        glCullFace(GL_FRONT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depth away from the light, by more on slopes, which keeps surfaces
        // from being shadowed by their own rounding error.
        glPolygonOffset(1.5f, 2.f);
        glUseProgram(m_shadowProg);
        glUniformMatrix4fv(m_uShadowViewProj, 1, GL_FALSE, glm::value_ptr(shadow.viewProj));
        for (const MeshBatch& b : batches) {
            // Blended and unlit batches throw no shadow, whatever their castShadows flag says.
            if (b.transparent || !b.lit || !b.castShadows) continue;
            GpuMesh* gm = Upload(b.mesh && b.mesh->shadowProxy ? b.mesh->shadowProxy : b.mesh);
            if (!gm || gm->indexCount == 0) continue;
            BindInstances(*gm, b.firstInstance);
            glDrawElementsInstanced(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.instanceCount));
            ++stats.drawCalls;
            // Shadow draws count toward the same statistics as visible ones, so a caster adds to
            // them in both passes.
            stats.triangles += static_cast<long>(gm->indexCount / 3) * b.instanceCount;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        m_shadowReady = true;
        // The address marks which vector is in the instance buffer, so DrawMeshes can skip a
        // second upload. This holds only while the caller leaves the vector unchanged between the
        // two calls.
        m_instancesUploaded = &instances;
    }

    // Draws the sky for a pass in which no other call has done so, while the pass's framebuffer
    // and scissor box are still in effect.
    void EndPass() override {
        DrawSkyIfPending();
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void DrawMeshes(const std::vector<InstanceData>& instances, const std::vector<MeshBatch>& batches,
                    RenderSystem::FrameStats& stats) override {
        // Nothing is lost by leaving here: a pending sky is picked up by DrawDynamic or EndPass.
        if (instances.empty() || batches.empty()) return;
        // The shadow pass of this frame already holds the same instances.
        if (m_instancesUploaded != &instances || !m_shadowReady || !m_pass.shadows) UploadInstances(instances);
        // Good for one use. FrameBuilder refills the same vectors, so next time the same address
        // can hold different instances.
        m_instancesUploaded = nullptr;

        const bool look = m_pass.tone && m_look.prog;
        // Both programs share one set of uniform names, so the code below works with either; the
        // branches set what differs.
        const MeshProgram& p = look ? m_look : m_plain;
        glUseProgram(p.prog);
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(m_pass.viewProj));
        const LightState& L = m_pass.light;
        // The shaders use the direction in a dot product as it is, so it has to have length 1.
        const Vector3 dir = Vec3::Normalized(L.direction);
        glUniform3f(p.lightDir, dir.x, dir.y, dir.z);
        if (look) {
            // Light colours are authored in sRGB like every colour; shading is linear.
            auto lin = [](const Vector3& c) { return c * c; };  // the shader's gamma 2
            // Squaring matches the shader, which squares the surface colour and takes the root at
            // the end: an authored 0.5 becomes 0.25 in linear light.
            const Vector3 key = lin(L.color), sky = lin(L.ambient), ground = lin(L.ground), rim = lin(L.rim);
            // Toward the sky's colour at the horizon (as the sky's shader has it), else the background.
            Vector3 bg(m_pass.background.r, m_pass.background.g, m_pass.background.b);
            // The same 0.45 and luma weights as in kSkyFS; with other numbers the far ground would
            // fade to a colour that the sky does not show.
            if (L.sky) bg = glm::mix(bg, Vector3(1.f), 0.45f * glm::dot(bg, Vector3(0.2126f, 0.7152f, 0.0722f)));
            const Vector3 haze = lin(bg);
            glUniform3f(p.lightColor, key.x, key.y, key.z);
            glUniform3f(p.ambient, sky.x, sky.y, sky.z);
            glUniform3f(p.ground, ground.x, ground.y, ground.z);
            glUniform3f(p.rim, rim.x, rim.y, rim.z);
            glUniform4f(p.haze, haze.x, haze.y, haze.z, L.hazeDensity);
            glUniform3f(p.camPos, m_pass.cameraPosition.x, m_pass.cameraPosition.y, m_pass.cameraPosition.z);
            // Wanting shadows is not enough: without a finished map the uniform switches them off
            // and Shadow() returns 1.
            const bool shadows = m_pass.shadows && m_shadowReady;
            // The second value is the size of one texel in uv, 1 / 2048 for a map of 2048. The max
            // avoids dividing by zero when no map has been made.
            glUniform4f(p.shadow, shadows ? 1.f : 0.f, 1.f / static_cast<float>(std::max(1, m_shadowSize)), L.shadowStrength,
                        m_shadow.soft ? 1.f : 0.f);
            // Receivers are looked up one and a half texels out along their normal, 0.075 units
            // for a texel of 0.05. A finer map therefore gets a smaller offset.
            glUniform2f(p.shadowBias, m_shadow.texelWorld * 1.5f, 0.0005f);
            glUniformMatrix4fv(p.shadowVP, 1, GL_FALSE, glm::value_ptr(m_shadow.viewProj));
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadows ? m_shadowTex : 0);
            // Back to unit 0, because the texture methods bind to whichever unit is active and
            // would otherwise replace the shadow map.
            glActiveTexture(GL_TEXTURE0);
        } else {
            glUniform3f(p.lightColor, L.color.x, L.color.y, L.color.z);
            glUniform3f(p.ambient, L.ambient.x, L.ambient.y, L.ambient.z);
        }
        // Triangles wind so that cross(b - a, c - a) points outward; through a
        // left-handed view that is clockwise on screen.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        // Mirrors the GL blend state, so it changes only where opaque and transparent batches
        // meet. FrameBuilder puts the opaque ones first, which makes that one switch per call.
        bool blending = false;
        glDisable(GL_BLEND);
        for (const MeshBatch& b : batches) {
            // May bind buffers and another vertex array, so it has to precede BindInstances.
            GpuMesh* gm = Upload(b.mesh);
            if (!gm || gm->indexCount == 0) continue;
            if (b.transparent != blending) {
                blending = b.transparent;
                if (blending) {
                    // The sky must be in place before the first blended surface. Those surfaces
                    // write no depth, so a later sky would cover them.
                    if (m_skyPending) {
                        DrawSkyIfPending();
                        // The sky switched the program and turned culling off; both are restored
                        // here. The vertex array is bound again by BindInstances.
                        glUseProgram(p.prog);
                        glEnable(GL_CULL_FACE);
                    }
                    glEnable(GL_BLEND);
                    // Alpha is added at full weight so that a target keeps its true coverage: a
                    // surface of alpha 0.5 over an empty pixel leaves 0.5, where the colour
                    // factors would leave 0.25.
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    // Blended surfaces are tested against the opaque depth but do not hide each
                    // other. Set after the sky, which turns depth writes back on.
                    glDepthMask(GL_FALSE);
                } else {
                    glDisable(GL_BLEND);
                    glDepthMask(GL_TRUE);
                }
            }
            glUniform1f(p.lit, b.lit ? 1.f : 0.f);
            BindInstances(*gm, b.firstInstance);
            glDrawElementsInstanced(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.instanceCount));
            ++stats.drawCalls;
            stats.triangles += static_cast<long>(gm->indexCount / 3) * b.instanceCount;
        }
        glDisable(GL_BLEND);
        // Depth writes must be on again before the next clear, as a clear of the depth buffer
        // obeys this mask.
        glDepthMask(GL_TRUE);
        // Covers the case of a pass with opaque batches only.
        DrawSkyIfPending();
        glDisable(GL_CULL_FACE);
    }

    // Draws ribbons, particles and text over the meshes. The depth test from BeginPass still
    // applies, so solid objects in front hide them.
    void DrawDynamic(const std::vector<DynVertex>& vertices, const std::vector<DynBatch>& batches,
                     RenderSystem::FrameStats& stats) override {
        // Ahead of the early return, and before any blending, so that sprites mix with the sky and
        // not with the plain background.
        DrawSkyIfPending();
        if (vertices.empty() || batches.empty()) return;
        glUseProgram(m_dynProg);
        glUniformMatrix4fv(m_uDynViewProj, 1, GL_FALSE, glm::value_ptr(m_pass.viewProj));
        glBindVertexArray(m_dynVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_dynVbo);
        // The whole stream goes up once and each batch draws its range of it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DynVertex)), vertices.data(), GL_STREAM_DRAW);
        // Ribbon sides and sprites can wind either way on screen, so neither side may be culled.
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glActiveTexture(GL_TEXTURE0);
        for (const DynBatch& b : batches) {
            const GpuTexture& t = TextureOrWhite(b.texture);
            glBindTexture(GL_TEXTURE_2D, t.tex);
            // A target's rows run from the bottom up, so its v is turned over when it is sampled.
            glUniform1f(m_uDynFlip, t.target ? 1.f : 0.f);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.firstVertex), static_cast<GLsizei>(b.vertexCount));
            ++stats.drawCalls;
            stats.triangles += b.vertexCount / 3;
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Paints the 2D list on the window, whatever target was drawn last. It belongs after the
    // camera passes, since it ignores depth and covers what is there.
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
            // Commands that reach past the index list are skipped, because GL would read beyond
            // the buffer.
            if (cmd.indexCount == 0 || cmd.firstIndex + cmd.indexCount > list.indices.size()) continue;
            // A negative clip width means no clipping.
            if (cmd.clip.w >= 0.f) {
                // Clip rects are top-left based; GL scissors bottom-left.
                const int x = static_cast<int>(std::floor(cmd.clip.x));
                // Measures from the bottom edge to the rectangle's lower side: on a 600 pixel
                // screen, y 100 with height 50 gives 600 - 150 = 450.
                const int y = static_cast<int>(std::floor(static_cast<float>(screenH) - (cmd.clip.y + cmd.clip.h)));
                glEnable(GL_SCISSOR_TEST);
                // Rounds the size up to whole pixels and keeps it at zero or more, as GL rejects
                // negative scissor sizes.
                glScissor(x, y, std::max(0, static_cast<int>(std::ceil(cmd.clip.w))), std::max(0, static_cast<int>(std::ceil(cmd.clip.h))));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            const GpuTexture& t = TextureOrWhite(cmd.texture);
            glBindTexture(GL_TEXTURE_2D, t.tex);
            glUniform1f(m_uOverlayFlip, t.target ? 1.f : 0.f);
            // With an index buffer bound the last argument is a byte offset: index 6 starts at
            // byte 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<size_t>(cmd.firstIndex) * sizeof(std::uint32_t)));
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        // Restored because the overlay is the one method here that turns the depth test off.
        glEnable(GL_DEPTH_TEST);
        glBindVertexArray(0);
    }

    // Returns 0 for a refused size. That id stands for the white texture, so drawing with it still
    // works.
    TextureId CreateTexture(int w, int h, const std::uint8_t* rgba) override {
        if (w <= 0 || h <= 0) {
            Log::Warn("render: texture of size {}x{} refused", w, h);
            return 0;
        }
        const TextureId id = m_next++;
        GpuTexture t;
        glGenTextures(1, &t.tex);
        m_textures[id] = t;
        // The new entry has size 0 x 0, so this call takes the allocating path. Null pixels
        // reserve storage whose content is undefined until something writes to it.
        UpdateTexture(id, w, h, rgba);
        return id;
    }

    void UpdateTexture(TextureId id, int w, int h, const std::uint8_t* rgba) override {
        auto it = m_textures.find(id);
        // Id 0 is protected, because every untextured draw depends on it staying white.
        if (id == 0 || it == m_textures.end() || w <= 0 || h <= 0) return;
        GpuTexture& t = it->second;
        glBindTexture(GL_TEXTURE_2D, t.tex);
        // Rows are tightly packed in the caller's buffer.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Equal size with data overwrites in place; a new size, or no data, allocates the storage
        // again.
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
        // The white texture cannot be destroyed. Draws that still use a removed id fall back to it
        // through TextureOrWhite.
        if (id == 0 || it == m_textures.end()) return;
        FreeTexture(it->second);
        m_textures.erase(it);
    }

    // Builds a texture that can be drawn into and sampled later: colour goes to the texture, depth
    // to a renderbuffer of the same size.
    TextureId CreateRenderTarget(int w, int h) override {
        const TextureId id = CreateTexture(w, h, nullptr);
        if (!id) return 0;
        GpuTexture& t = m_textures[id];
        // Marks the rows as bottom first for the draws that sample it.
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
        // Fresh storage has undefined content, so a target sampled before its first pass would
        // show garbage; this makes it transparent black.
        ClearRenderTarget(id, Color(0, 0, 0, 0));
        return id;
    }

    // Leaves the window's framebuffer bound and the scissor test off, so it belongs between passes
    // and not inside one.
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
        // The image must match the texture's size exactly; nothing is scaled or cropped, and a
        // mismatch changes nothing.
        if (it == m_textures.end() || it->second.w != image.width || it->second.h != image.height || image.empty()) return;
        // Bottom row first, as a drawn target holds it.
        glBindTexture(GL_TEXTURE_2D, it->second.tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    }

    // Returns an empty image for an unknown id or a texture without a framebuffer. It ends with
    // the window's framebuffer bound, so it should not be called in the middle of a pass.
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
        // Widened before multiplying, so that large images do not overflow int.
        img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // GL delivers the bottom row first, the order in which UploadRenderTarget takes it back.
        glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return img;
    }

private:
    // A mesh program with its uniform locations. The plain shader lacks several of these names;
    // their locations stay -1, which glUniform calls silently ignore.
    struct MeshProgram {
        GLuint prog = 0;
        GLint viewProj = -1, lightDir = -1, lightColor = -1, ambient = -1, lit = -1;
        GLint ground = -1, rim = -1, haze = -1, camPos = -1, shadow = -1, shadowBias = -1, shadowVP = -1;
        void Locate() {
            viewProj = glGetUniformLocation(prog, "uViewProj");
            lightDir = glGetUniformLocation(prog, "uLightDir");
            lightColor = glGetUniformLocation(prog, "uLightColor");
            ambient = glGetUniformLocation(prog, "uAmbient");
            lit = glGetUniformLocation(prog, "uLit");
            ground = glGetUniformLocation(prog, "uGround");
            rim = glGetUniformLocation(prog, "uRim");
            haze = glGetUniformLocation(prog, "uHaze");
            camPos = glGetUniformLocation(prog, "uCamPos");
            shadow = glGetUniformLocation(prog, "uShadow");
            shadowBias = glGetUniformLocation(prog, "uShadowBias");
            shadowVP = glGetUniformLocation(prog, "uShadowVP");
        }
    };

    void UploadInstances(const std::vector<InstanceData>& instances) {
        glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
        const auto bytes = static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData));
        // Grows with half as much again in reserve, so a slowly rising count does not resize every
        // frame: 1000 instances need 80000 bytes and reserve 120000.
        if (bytes > m_instanceCapacity) m_instanceCapacity = bytes * 3 / 2;
        // Fresh storage spares a wait for earlier draws that still read the old content.
        glBufferData(GL_ARRAY_BUFFER, m_instanceCapacity, nullptr, GL_STREAM_DRAW);  // orphan
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
    }

    // Aims the mesh's instance attributes at its batch. The start is put into the pointers because
    // GL 3.3 and ES 3.0 have no draw call that takes a first instance.
    void BindInstances(GpuMesh& gm, std::uint32_t first) {
        glBindVertexArray(gm.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
        // For first = 10 the base is 800: the matrix columns lie at 800, 816, 832 and 848, and the
        // colour at 864.
        const size_t base = static_cast<size_t>(first) * sizeof(InstanceData);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(base + c * 16));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(base + 64));
    }

    // Makes sure a depth texture and framebuffer of the wanted size exist, and reuses them while
    // the size stays the same. The size is clamped first, so a request outside 256 to 4096 still
    // matches the existing map.
    bool EnsureShadowMap(int size) {
        size = std::clamp(size, 256, 4096);
        if (m_shadowFbo && m_shadowSize == size) return true;
        FreeShadowMap();
        glGenTextures(1, &m_shadowTex);
        glBindTexture(GL_TEXTURE_2D, m_shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Makes a lookup return the result of a depth comparison, as sampler2DShadow requires.
        // With linear filtering the results of neighbouring texels are blended, which gives the
        // soft edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &m_shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowTex, 0);
        const GLenum none = GL_NONE;
        // There is no colour attachment, so drawing and reading colour are switched off for this
        // framebuffer.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            Log::Warn("render: a {}x{} shadow map is not a complete framebuffer; shadows are off", size, size);
            FreeShadowMap();
            m_shadowProg = 0;  // do not try again every frame
            return false;
        }
        m_shadowSize = size;
        return true;
    }

    // Resets the names and the size, so it can be called again with nothing allocated and the next
    // EnsureShadowMap starts afresh.
    void FreeShadowMap() {
        if (m_shadowFbo) glDeleteFramebuffers(1, &m_shadowFbo);
        if (m_shadowTex) glDeleteTextures(1, &m_shadowTex);
        m_shadowFbo = m_shadowTex = 0;
        m_shadowSize = 0;
    }

    // Applies to the texture bound at the time. The linear filter is needed because GL's default
    // expects mipmaps, and a texture without them would count as incomplete.
    static void SetSampling() {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // Unknown ids give the white texture that Init stored under 0, so a draw has something to
    // sample in either case.
    const GpuTexture& TextureOrWhite(TextureId id) const {
        auto it = m_textures.find(id);
        return it != m_textures.end() ? it->second : m_textures.at(0);
    }

    // Returns the GL copy of a mesh, creating or refreshing it when needed, or null for no mesh.
    // The pointer stays good as other meshes are added, since the map does not move its elements;
    // PurgeMeshes can end it.
    GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh) {
        if (!mesh) return nullptr;
        GpuMesh& gm = m_meshes[mesh->id()];
        // The usual path: nothing is bound or uploaded while the version is unchanged.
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
                // A divisor of 1 advances these five attributes, four matrix columns and the
                // colour, once per instance. Their pointers are left to BindInstances, as they
                // differ from batch to batch.
                glVertexAttribDivisor(3 + c, 1);
            }
        } else {
            // Has to be bound before the index buffer below, which would otherwise be attached to
            // whichever vertex array was current.
            glBindVertexArray(gm.vao);
        }
        gm.owner = mesh;
        gm.version = mesh->version();
        gm.indexCount = static_cast<GLsizei>(mesh->indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
        // New storage under the same buffer name, so the attribute pointers set at creation remain
        // valid even when the vertex count changes.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)), mesh->vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)), mesh->indices.data(), GL_STATIC_DRAW);
        return &gm;
    }

    void PurgeMeshes() {
        for (auto it = m_meshes.begin(); it != m_meshes.end();) {
            // The owner expires when the last shared pointer to the mesh is gone; after that no
            // batch can ask for this entry.
            if (it->second.owner.expired()) {
                FreeMesh(it->second);
                it = m_meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Frees the GL names only; the caller removes the map entry.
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

    // m_look.prog stays 0 when the full shading did not build, and DrawMeshes then falls back to
    // m_plain.
    MeshProgram m_plain, m_look;
    GLuint m_dynProg = 0, m_overlayProg = 0;
    // A zero program here means that the feature is off.
    GLuint m_shadowProg = 0, m_skyProg = 0, m_skyVao = 0, m_skyVbo = 0;
    GLint m_uShadowViewProj = -1, m_uSkyInv = -1, m_uSkyBg = -1;
    GLuint m_shadowFbo = 0, m_shadowTex = 0;
    int m_shadowSize = 0;
    ShadowPass m_shadow;
    // True from a finished DrawShadowMap until the next one begins.
    bool m_shadowReady = false;
    // Set by BeginPass and cleared by whichever call draws the sky.
    bool m_skyPending = false;
    // Used for comparing addresses, not for reading through it.
    const std::vector<InstanceData>* m_instancesUploaded = nullptr;
    GLint m_uDynViewProj = -1, m_uDynFlip = -1, m_uOverlayScreen = -1, m_uOverlayFlip = -1;
    GLuint m_instanceVbo = 0;
    // In bytes, and it does not shrink.
    GLsizeiptr m_instanceCapacity = 0;
    GLuint m_dynVao = 0, m_dynVbo = 0;
    GLuint m_overlayVao = 0, m_overlayVbo = 0, m_overlayIbo = 0;
    std::unordered_map<std::uint64_t, GpuMesh> m_meshes;
    std::unordered_map<TextureId, GpuTexture> m_textures;
    // Starts at 1 because 0 is the white texture and also means the window as a target.
    TextureId m_next = 1;
    CameraPass m_pass;
    long m_frame = 0;
};

}  // namespace

std::shared_ptr<Backend> CreateGLBackend() {
    auto b = std::make_shared<GLBackend>();
    // On failure the pointer goes out of scope and the destructor frees whatever Init had already
    // made.
    if (!b->Init()) return nullptr;
    return b;
}

}  // namespace render_detail
