#pragma once
#include <memory>
#include <string>

#include "AppOptions.h"
#include "RunReport.h"

class Engine;
class PersistentStore;
class Window;
class RenderSystem;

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
    void Finish();
    void PrintSummary() const;

    AppOptions m_options;
    std::string m_logPath, m_storePath, m_reportPath;
    std::unique_ptr<PersistentStore> m_store;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<Engine> m_engine;
    RenderSystem* m_render = nullptr;
    RunReport m_report;
    long m_framesRun = 0;
};
