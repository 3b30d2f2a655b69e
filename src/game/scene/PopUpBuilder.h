#pragma once

class Scene;

class Transform;

// The two shared popups, PopUp ("Yes", "No") and IncentivePopUp ("OK"), and
// the rate-us prompt, each on a canvas of its own above every screen, hidden
// until opened.
namespace PopUpBuilder {
void Build(Scene& scene);
// The simulated network's full-screen ad, over everything, under parent.
void BuildAdPlaceholder(Scene& scene, Transform& parent);
}
