/*
 * Owns the SDL window, its GL context and the video subsystem, and reads frames back as images.
 * Open tries two context versions and undoes everything through Close if neither works, so a
 * non-null context is what counts as open. NotifyFrameDrawn marks the back buffer as holding a new
 * frame; Present may copy that frame before swapping, and LastFrame chooses between buffer and
 * copy.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>

#include "platform/core/Log.h"

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    // Tracked apart from the context, because video may be running when context creation fails and
    // still needs its matching quit.
    bool videoStarted = false;
};

Window::Window() : m_impl(std::make_unique<Impl>()) {}

Window::~Window() { Close(); }

bool Window::IsOpen() const { return m_impl->gl != nullptr; }

bool Window::Open(const WindowOptions& options, std::string* error) {
    Close();
    m_width = std::max(1, options.width);
    m_height = std::max(1, options.height);
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    m_headless = options.headless || (driver && std::strcmp(driver, "offscreen") == 0);
    // Must come before SDL_InitSubSystem, which picks the driver. It replaces any value already
    // set and stays in the process environment.
    if (options.headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);

    // Callers pass the SDL error text in already built, so Close cannot overwrite it before it is
    // logged.
    auto fail = [&](const std::string& why) {
        const std::string line = "no OpenGL context (" + why + "); running without rendering";
        Log::Warn("{}", line);
        if (error) *error = line;
        Close();
        return false;
    };

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("SDL video: ") + SDL_GetError());
    m_impl->videoStarted = true;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= m_headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // SDL applies these attributes when the window and context are created, so they have to be set
    // before the attempts below.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    // Desktop GL 3.3 core first, then GLES 3.0 (the shaders compile as either).
    const struct {
        int profile, major, minor;
    } attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0}};
    std::string lastError;
    for (const auto& a : attempts) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        // The window is made anew for each attempt, since it is created to suit the GL attributes
        // in force at that moment.
        m_impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m_width, m_height, flags);
        if (!m_impl->window) {
            lastError = std::string("window: ") + SDL_GetError();
            continue;
        }
        m_impl->gl = SDL_GL_CreateContext(m_impl->window);
        if (m_impl->gl) break;
        lastError = std::string("context: ") + SDL_GetError();
        SDL_DestroyWindow(m_impl->window);
        m_impl->window = nullptr;
    }
    if (!m_impl->gl) return fail(lastError);

    SDL_GL_MakeCurrent(m_impl->window, m_impl->gl);
    SDL_GL_SetSwapInterval(!m_headless && options.vsync ? 1 : 0);
    // On a high-DPI display the drawable can be larger than the requested size, so the real pixel
    // size replaces it.
    SDL_GL_GetDrawableSize(m_impl->window, &m_width, &m_height);
    // Opening resets this choice, so SetKeepLastFrame has to be called after Open to last.
    m_keepLastFrame = m_headless;
    m_shouldClose = false;
    m_frameDrawn = false;
    m_lastFrame = {};
    Log::Info("render: {} {}x{}, {} on {}", m_headless ? "offscreen" : "window", m_width, m_height,
              reinterpret_cast<const char*>(glGetString(GL_VERSION)), reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

// Deletes the context before its window. The cleared fields make repeated calls harmless, which
// Open and the destructor rely on.
void Window::Close() {
    if (m_impl->gl) SDL_GL_DeleteContext(m_impl->gl);
    if (m_impl->window) SDL_DestroyWindow(m_impl->window);
    m_impl->gl = nullptr;
    m_impl->window = nullptr;
    if (m_impl->videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_impl->videoStarted = false;
}

void Window::MakeCurrent() {
    if (m_impl->gl) SDL_GL_MakeCurrent(m_impl->window, m_impl->gl);
}

void Window::PumpEvents() {
    if (!m_impl->videoStarted) return;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT) m_shouldClose = true;
        if (ev.type == SDL_WINDOWEVENT && m_impl->window && ev.window.windowID == SDL_GetWindowID(m_impl->window)) {
            if (ev.window.event == SDL_WINDOWEVENT_CLOSE) m_shouldClose = true;
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SDL_GL_GetDrawableSize(m_impl->window, &m_width, &m_height);
        }
        // Events handled above are passed on too. The pointer refers to a local that the next poll
        // overwrites, so the callback must copy what it wants to keep.
        if (m_onEvent) m_onEvent(&ev);
    }
}

PixelImage Window::ReadBackBuffer() const {
    PixelImage img;
    if (!m_impl->gl) return img;
    img.width = m_width;
    img.height = m_height;
    img.rgba.resize(static_cast<size_t>(m_width) * m_height * 4);
    // A render texture may still be bound, so the window's own framebuffer is selected first; it
    // stays bound afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // A screenshot is opaque whatever blending left in the alpha channel.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

void Window::Present() {
    if (!m_impl->gl) return;
    SDL_GL_MakeCurrent(m_impl->window, m_impl->gl);
    // The copy has to precede the swap, because the back buffer's contents are undefined after it.
    if (m_keepLastFrame && m_frameDrawn) m_lastFrame = ReadBackBuffer();
    SDL_GL_SwapWindow(m_impl->window);
    m_frameDrawn = false;
}

PixelImage Window::LastFrame() {
    if (m_frameDrawn) {
        MakeCurrent();
        return ReadBackBuffer();
    }
    if (!m_lastFrame.empty()) return m_lastFrame;
    MakeCurrent();
    return ReadBackBuffer();
}

bool Window::Screenshot(const std::string& path, std::string* error) {
    if (!m_impl->gl) {
        if (error) *error = "no frame to write to " + path + ": there is no OpenGL context";
        return false;
    }
    return LastFrame().WritePng(path, error);
}
