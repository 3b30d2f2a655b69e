#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/input/Input.h"

// The developer overlay (Dear ImGui): frame time and the debug rows the game
// registers (phase flags, store keys...). Toggled by a key; drawn only once
// attached to a GL window and made visible, so headless runs never draw it
// unless asked. Runs after the renderer has drawn the frame.
class DevOverlay : public EngineSystem {
public:
    static constexpr int kOrder = 1100;
    using RowId = int;

    DevOverlay();
    ~DevOverlay() override;

    int order() const override { return kOrder; }
    void OnRender() override;

    // Binds ImGui to the current GL context and its SDL window; false (with a
    // warning) when there is none.
    bool AttachToCurrentContext();
    bool attached() const { return m_attached; }
    // Raw SDL events (an SDL_Event*) while attached.
    void HandleSdlEvent(const void* sdlEvent);
    // True when ImGui wants the pointer (the finger is over the overlay).
    bool wantsPointer() const;

    bool visible() const { return m_visible; }
    void SetVisible(bool v) { m_visible = v; }
    void Toggle() { m_visible = !m_visible; }
    KeyCode toggleKey = KeyCode::F1;

    RowId AddRow(std::string label, std::function<std::string()> value);
    // A button under the rows: developer actions no player build shows.
    RowId AddAction(std::string label, std::function<void()> action);
    void RemoveRow(RowId id);
    // Runs the action of that label; false when there is none.
    bool RunAction(const std::string& label);
    // Every row's label and current value.
    std::vector<std::pair<std::string, std::string>> Snapshot() const;

    // Mean real frame time over the last second or so, milliseconds.
    float averageFrameMs() const { return m_avgMs; }
    int framesDrawn() const { return m_framesDrawn; }

private:
    struct Row {
        RowId id;
        std::string label;
        std::function<std::string()> value;
        std::function<void()> action;
    };
    void Draw();

    std::vector<Row> m_rows;
    RowId m_next = 1;
    bool m_visible = false;
    bool m_attached = false;
    float m_avgMs = 0.f;
    int m_framesDrawn = 0;
};
