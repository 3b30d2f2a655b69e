#pragma once

class GameObject;
class UnitRig;

// Adds the ranged and special units' components to a unit built from its
// template, with the points they hold their projectiles at: bows with their
// strings, spear, stone and potion hands, the mage's blast, the catapult's
// bucket and broken model, and every unit's balloon lift.
namespace UnitKindSetup {
void Add(GameObject& root, UnitRig& rig);
}
