#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/render/PixelImage.h"

struct WindowOptions {
    int width = 540;
    int height = 960;
    std::string title = "Inkfield";
    // Offscreen context (SDL's offscreen driver over EGL); also chosen when
    // SDL_VIDEODRIVER=offscreen is set.
    bool headless = false;
    bool vsync = true;  // ignored headless: offscreen frames never wait
};

// The portrait game window with an OpenGL 3.3 core context, or an offscreen
// context without a display. When no GL can be had, Open() says why in one
// warning line and returns false; the game then runs the null renderer.
class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool Open(const WindowOptions& options, std::string* error = nullptr);
    void Close();
    bool IsOpen() const;
    bool isHeadless() const { return m_headless; }

    // Size of the drawable in pixels (the requested size while not open).
    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }

    // Raw SDL events (an SDL_Event*) go to this callback from PumpEvents;
    // input code casts them in its own .cpp.
    void SetEventCallback(std::function<void(const void* sdlEvent)> callback) { m_onEvent = std::move(callback); }
    // Polls all pending events; a quit request or the window's close button sets ShouldClose.
    void PumpEvents();
    bool ShouldClose() const { return m_shouldClose; }
    void RequestClose() { m_shouldClose = true; }

    // Shows the frame drawn since the last Present.
    void Present();
    // Writes the last frame drawn as PNG: the frame not yet presented if there
    // is one, else the copy Present() kept (kept by default headless, in a
    // window only after SetKeepLastFrame(true); the copy costs a read-back per
    // frame, so a loop that screenshots before Present can turn it off).
    bool Screenshot(const std::string& path, std::string* error = nullptr);
    PixelImage LastFrame();
    void SetKeepLastFrame(bool keep) { m_keepLastFrame = keep; }

    // Renderer use: a frame was drawn into the window's framebuffer.
    void NotifyFrameDrawn() { m_frameDrawn = true; }
    void MakeCurrent();

private:
    PixelImage ReadBackBuffer() const;

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::function<void(const void*)> m_onEvent;
    int m_width = 540;
    int m_height = 960;
    bool m_headless = false;
    bool m_shouldClose = false;
    bool m_keepLastFrame = false;
    bool m_frameDrawn = false;
    PixelImage m_lastFrame;
};
