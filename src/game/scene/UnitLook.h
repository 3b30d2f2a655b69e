#pragma once
#include "game/scene/ContentDefs.h"

class GameObject;
class PlayerView;
class Transform;

// The visual side of a unit template beyond its body parts: a face, hair,
// the side cues and what each type carries, so types and sides read at
// battle distance. Only meshes: nothing here has a collider or a body, and
// the authored weapon objects keep their shapes (their plain mesh is hidden
// under the detailed one).
namespace UnitLook {
// Face and hair on the head bone, the side cues on the head and the spine.
void DressHumanoid(GameObject& root, PlayerView& pv, Transform& head, Transform& spine, const LookDef& look,
                   float headSize, float scale);
// Side cues on an engine (a banner or horns on its frame).
void DressEngine(GameObject& root, PlayerView& pv, Transform& frame, float scale);
// The detailed look of one authored weapon object.
void DressWeapon(GameObject& weapon, const WeaponDef& def, PlayerView& pv);
// What a type holds at rest that is not an authored weapon (stone, spear, flasks).
void HandProps(UnitType type, Transform* rightHand, Transform* spine, float scale);
}  // namespace UnitLook
