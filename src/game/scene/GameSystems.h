#pragma once
#include <string>

class Engine;
class Window;
class InputSystem;
class PhysicsWorld;
class NavMeshSystem;
class PuppetSystem;
class TweenSystem;
class AnimationSystem;
class AssetCatalogue;
class RenderSystem;
class UISystem;
class AudioSystem;

// Every engine system the game runs on, added in one place so the app, the
// tools and the benchmarks run the same game.
struct GameSystems {
    struct Options {
        // Draws into this window's GL context; without one the renderer is the null one.
        Window* window = nullptr;
        int width = 540, height = 960;
        // Content folder (Application::contentPath when empty).
        std::string contentDir;
        // Open the sound card; off gives the null audio device.
        bool openAudioDevice = false;
    };

    InputSystem* input = nullptr;
    PhysicsWorld* physics = nullptr;
    NavMeshSystem* navigation = nullptr;
    PuppetSystem* puppets = nullptr;
    TweenSystem* tweens = nullptr;
    AnimationSystem* animation = nullptr;
    AssetCatalogue* catalogue = nullptr;
    RenderSystem* render = nullptr;
    UISystem* ui = nullptr;
    AudioSystem* audio = nullptr;

    // Adds them all before the scene is built (renderers and canvases register on enable).
    static GameSystems AddTo(Engine& engine, const Options& options);
};
