#pragma once

class UnitRig;
class PlayerView;

// Puts the combat components on a built unit: its navigation agent, the
// body rig's hit reactions (puppet behaviour or jointed ragdoll), the body
// parts' colliders' unit, the animation-event relay, the attacker of its
// kind, its weapons and the components it lists.
namespace UnitCombatSetup {
void Add(UnitRig& rig, PlayerView& pv);
}
