#pragma once

class Scene;
class SceneManager;

// Builds the one scene of the game, "GamePlay" (build index 0).
//
// Objects are built inactive, wired, then activated, so every Awake sees its
// fields and every controller exists before the registry looks for them.
class GamePlayScene {
public:
    static constexpr const char* kName = "GamePlay";
    static void Register(SceneManager& manager);
    static void Build(Scene& scene);

private:
    static void BuildNavigator(Scene& scene);
    static void BuildCamera(Scene& scene);
    static void BuildControllers(Scene& scene);
};
