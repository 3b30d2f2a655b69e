#pragma once
#include <memory>
#include <string>

#include "AppOptions.h"
#include "platform/core/Event.h"
#include "RunReport.h"
#include "TraceWriter.h"

class Engine;
class PersistentStore;
class Window;
class RenderSystem;
class DevOverlay;
class InputScriptRunner;

// The executable's life: data folder, log, store, engine and its systems, the
// scene, the frame loop, the report.
class GameApp {
public:
    explicit GameApp(AppOptions options);
    ~GameApp();
    // Returns the process exit code: 0 normal, 1 start-up error, 3 script failure.
    int Run();

private:
    bool PrepareDataDir(std::string& error);
    bool OpenWindow(std::string& error);
    void CreateSystems();
    void RunHeadless();
    void RunWindowed();
    // After each frame: report, screenshot sequence.
    void AfterFrame();
    // The content folder's index can be read; false (problems printed) when not.
    bool CheckContent();
    // Loads --script; false (errors printed) when it cannot be parsed.
    bool LoadScript();
    // Adds the runner with the game's hooks and named events; false on unknown names.
    bool StartScript();
    bool LoopDone() const;
    void Finish();
    void PrintSummary() const;

    AppOptions m_options;
    std::string m_logPath, m_storePath, m_reportPath, m_demoShot;
    std::unique_ptr<PersistentStore> m_store;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<Engine> m_engine;
    RenderSystem* m_render = nullptr;
    DevOverlay* m_overlay = nullptr;  // its actions run headless too, from scripts
    class AssetCatalogue* m_catalogue = nullptr;
    InputScriptRunner* m_script = nullptr;
    std::unique_ptr<struct LoadedScript> m_loadedScript;
    std::vector<EventSubscription> m_scriptSubscriptions;
    RunReport m_report;
    // Unit ids for the trace and the report; writes only with --trace.
    TraceWriter m_trace;
    long m_framesRun = 0;
};
