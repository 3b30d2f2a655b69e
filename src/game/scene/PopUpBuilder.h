#pragma once

class Scene;

// The two shared popups, PopUp ("Yes", "No") and IncentivePopUp ("OK"), each
// on a canvas of its own above every screen, hidden until opened.
namespace PopUpBuilder {
void Build(Scene& scene);
}
