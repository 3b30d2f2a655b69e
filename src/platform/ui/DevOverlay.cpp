/*
 * Shows a debug window through ImGui and keeps a running frame time. AttachToCurrentContext has to
 * succeed before events are forwarded or anything is drawn; until then rows can still be added,
 * read through Snapshot and run by label. OnRender updates the average and the toggle each time,
 * then hands over to Draw if the overlay is visible and attached.
 */
#include "platform/ui/DevOverlay.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

DevOverlay::DevOverlay() = default;

DevOverlay::~DevOverlay() {
    // Without a successful attach there is no backend or context to shut down.
    if (!m_attached) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DevOverlay::AttachToCurrentContext() {
    if (m_attached) return true;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    if (!window || !context) {
        Log::Warn("dev overlay: no GL window; the overlay stays off");
        return false;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to the game
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(window, context) || !ImGui_ImplOpenGL3_Init("#version 330")) {
        Log::Warn("dev overlay: ImGui could not start on this context; the overlay stays off");
        ImGui::DestroyContext();
        return false;
    }
    m_attached = true;
    return true;
}

void DevOverlay::HandleSdlEvent(const void* sdlEvent) {
    if (m_attached && sdlEvent) ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(sdlEvent));
}

// m_attached is tested first because GetIO needs an existing ImGui context.
bool DevOverlay::wantsPointer() const { return m_attached && m_visible && ImGui::GetIO().WantCaptureMouse; }

DevOverlay::RowId DevOverlay::AddRow(std::string label, std::function<std::string()> value) {
    // Value rows and actions draw ids from the same counter, so RemoveRow works for both with one
    // id.
    const RowId id = m_next++;
    m_rows.push_back({id, std::move(label), std::move(value)});
    return id;
}

DevOverlay::RowId DevOverlay::AddAction(std::string label, std::function<void()> action) {
    const RowId id = m_next++;
    m_rows.push_back({id, std::move(label), nullptr, std::move(action)});
    return id;
}

// With duplicate labels only the first action added runs; value rows of that name are passed over.
bool DevOverlay::RunAction(const std::string& label) {
    for (const Row& r : m_rows)
        if (r.action && r.label == label) {
            r.action();
            return true;
        }
    return false;
}

void DevOverlay::RemoveRow(RowId id) {
    std::erase_if(m_rows, [id](const Row& r) { return r.id == id; });
}

std::vector<std::pair<std::string, std::string>> DevOverlay::Snapshot() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const Row& r : m_rows)
        if (!r.action) out.emplace_back(r.label, r.value ? r.value() : std::string());
    return out;
}

void DevOverlay::OnRender() {
    const float ms = Time::unscaledDeltaTime() * 1000.f;
    // The first sample seeds the average, then each frame moves it 5% of the way: from 16 ms, a 36
    // ms frame gives 17 ms.
    m_avgMs = m_avgMs <= 0.f ? ms : m_avgMs + (ms - m_avgMs) * 0.05f;
    // Handled before the draw check, so the key takes effect in this same frame.
    if (Input::GetKeyDown(toggleKey)) Toggle();
    if (m_visible && m_attached) Draw();
}

void DevOverlay::Draw() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.75f);
    // Passing m_visible gives the window a close button that hides the overlay. Begin returns
    // false when the window is collapsed, yet End must be called either way.
    if (ImGui::Begin("Developer", &m_visible, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::Text("frame %.2f ms (%.0f fps)", m_avgMs, m_avgMs > 0.f ? 1000.f / m_avgMs : 0.f);
        ImGui::Text("time %.2f s  scale %.2f  frame %ld", Time::time(), Time::timeScale(), Time::frameCount());
        if (!m_rows.empty()) ImGui::Separator();
        for (const Row& r : m_rows) {
            if (r.action) continue;
            const std::string v = r.value ? r.value() : std::string();
            ImGui::Text("%s: %s", r.label.c_str(), v.c_str());
        }
        for (const Row& r : m_rows)
            if (r.action && ImGui::Button(r.label.c_str())) r.action();
    }
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    ++m_framesDrawn;
}
