/*
 * Gives the render tests one shared offscreen window and a fresh engine per test.
 * SharedTestWindow() opens the window on first use and REQUIRE_GL skips the test if that failed,
 * so the macro has to come before a RenderEnv is built on the window. RenderEnv then owns the
 * engine, puts a RenderSystem on it and offers short ways to add cameras and shapes. Near()
 * compares the colours read back.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"

// One offscreen GL window for the whole test program, closed when the tests
// end; each test gets a fresh engine with a RenderSystem on it.
inline std::unique_ptr<Window>& SharedTestWindowSlot() {
    static std::unique_ptr<Window> window;
    return window;
}
// Dropping the window in TearDown closes it while the test program is still running, not during
// the destruction of static objects.
class TestWindowCloser : public ::testing::Environment {
public:
    void TearDown() override { SharedTestWindowSlot().reset(); }
};
inline Window* SharedTestWindow() {
    std::unique_ptr<Window>& window = SharedTestWindowSlot();
    // Remembers the attempt and not its success. After a failed opening the slot stays empty and
    // later calls return null at once instead of trying again.
    static bool tried = false;
    if (!tried) {
        tried = true;
        ::testing::AddGlobalTestEnvironment(new TestWindowCloser);
        window = std::make_unique<Window>();
        WindowOptions o;
        o.width = 540;
        o.height = 960;
        o.headless = true;
        if (!window->Open(o)) window.reset();
    }
    return window.get();
}

// Has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper
// function it would leave only the helper and the test would go on.
#define REQUIRE_GL()                                                                                  \
    do {                                                                                              \
        if (!SharedTestWindow())                                                                      \
            GTEST_SKIP() << "no OpenGL context offscreen (SDL_VIDEODRIVER=offscreen over EGL failed)"; \
    } while (0)

// Time is shared by the whole program, so it is reset at both ends and no test sees the clock of
// another.
struct RenderEnv {
    explicit RenderEnv(Window* window) {
        Time::Reset();
        if (window)
            render = &engine.AddSystem(std::make_unique<RenderSystem>(*window));
        else
            render = &engine.AddSystem(std::make_unique<RenderSystem>(540, 960));
    }
    ~RenderEnv() { Time::Reset(); }
    Scene& scene() { return engine.scene(); }
    void Frame() { engine.Frame(1.f / 60.f); }

    // The position is set before LookAt, because the direction to the target depends on it. The
    // returned reference belongs to the scene and is valid only while this RenderEnv lives.
    Camera& AddCamera(const Vector3& pos, const Vector3& lookAt, const Color& bg = Color(0, 0, 1, 1)) {
        GameObject& go = scene().CreateGameObject("Camera");
        go.tag = "MainCamera";
        go.transform().SetPosition(pos);
        go.transform().LookAt(lookAt);
        Camera& cam = go.AddComponent<Camera>();
        cam.backgroundColor = bg;
        return cam;
    }
    GameObject& AddShape(PrimitiveType type, const Vector3& pos, const Color& color, bool lit = false,
                         const Vector3& scale = Vector3(1.f)) {
        GameObject& go = scene().CreateGameObject("Shape");
        go.transform().SetPosition(pos);
        go.transform().SetLocalScale(scale);
        go.AddComponent<MeshFilter>(Mesh::Primitive(type));
        go.AddComponent<MeshRenderer>(Material::Create(color, lit));
        return go;
    }

    Engine engine;
    // Not owned: the engine holds the RenderSystem, and the pointer is valid as long as the engine
    // is.
    RenderSystem* render = nullptr;
};

// Alpha is not compared. The default tolerance of 0.02 is about 5 steps of an 8-bit channel.
inline bool Near(const Color& a, const Color& b, float tol = 0.02f) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}
