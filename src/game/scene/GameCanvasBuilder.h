#pragma once

class GameObject;
class Navigation;
class Scene;

// Builds the game's screens (menu, drawing and battle HUDs, result screen,
// settings, the common bar and its loading cover), the spectator camera rig
// and the components that drive them, laid out on a 1080 x 1920 portrait
// reference that grows with taller or wider windows.
namespace GameCanvasBuilder {

// Sorting orders of the game's canvases, bottom to top.
inline constexpr int kGameCanvasOrder = 0;
inline constexpr int kPopupCanvasOrder = 40;
inline constexpr int kCoverCanvasOrder = 60;
inline constexpr int kNavigationCanvasOrder = 100;

// Canvas units kept clear at the top (notch, status bar) and the bottom (gesture bar).
inline constexpr float kSafeTop = 110.f;
inline constexpr float kSafeBottom = 60.f;
// The bottom panel that holds the deploy buttons.
inline constexpr float kBottomPanelHeight = 250.f;

// Everything of the screens; before the registry is built, so it finds the
// UI and camera controllers.
void Build(Scene& scene);
// Moves the deploy bar and the extra-ink offer of the drawing stage into the
// screens (after the drawing controllers are built).
void AdoptDeployBar(Scene& scene);
// The scene-load fade: a full-screen panel on its own top canvas.
void StyleLoadingCover(Navigation& navigation, GameObject& canvas, GameObject& panel);

}  // namespace GameCanvasBuilder
