#pragma once

class Scene;
class Transform;
class DeployButtonView;
class DeployController;
class DrawController;

// The drawing stage's part of the GamePlay scene: the drawing and deploy
// controllers with the spawn grid, the budgets and the stroke's line
// and the deploy bar (14 buttons "Deploy:<UnitType>" and the global
// extra-ink offer "InkVideo") on a canvas of its own that the HUD may take over.
namespace DrawStageBuilder {
// Adds the controllers under parent (the registry's root, built inactive).
void AddControllers(Scene& scene, Transform& parent);
// Builds the deploy bar's canvas and wires it into the controllers.
void BuildDeployBar(Scene& scene, DrawController& draw, DeployController& deploy);
// The display name of a unit type: "Shield Man", "Bomb Carrier".
const char* DisplayName(int unitType);
}  // namespace DrawStageBuilder
