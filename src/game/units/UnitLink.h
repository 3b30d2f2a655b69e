#pragma once
#include "game/flow/UnitType.h"
#include "platform/anim/Animator.h"
#include "platform/core/Math.h"


class Collider;
class PlayerView;
class Transform;
class WallView;

// The few operations of a unit and a wall that projectiles and the ranged
// and special units call, in one place while the combat core grows them.
namespace UnitLink {
inline const int kAttackHash = Animator::StringToHash("Attack");
inline const int kGoToNormalHash = Animator::StringToHash("GoToNormal");
// The transform that stands for the body (the spine on a joint rig, the
// animated character on a puppet rig).
Transform* Root(const PlayerView& pv);
// The animator's object (the unit in proximity queries).
Transform* Anim(const PlayerView& pv);
// The opponent it fights and the wall point it strikes, or null.
PlayerView* Target(const PlayerView& pv);
Transform* WallPoint(const PlayerView& pv);
// The animator that plays the swings (throws).
Animator* AttackAnim(const PlayerView& pv);
// Yaw that faces from current towards target.
Quaternion LookAt(const Vector3& current, const Vector3& target);
// The mode of the unit's melee attacker (its template's until the battle changes it).
AttackTypes AttackTypeOf(const PlayerView& pv);
void Fall(PlayerView& pv, const Vector3& direction, float force);
// Damage; nothing on a dead unit, death at 0 or below.
void ReduceLife(PlayerView& pv, const PlayerView& from, int value);
void ResetHitting(PlayerView& pv);
// The unit of a body-part collider, or null.
PlayerView* OfPart(const Collider& part);
// The wall above a collider, or null.
WallView* WallOf(const Collider& c);
void WallReduceLife(WallView& wall, PlayerView& from, int value);
// The opponent army holds only wall troops (true when it is empty).
bool OnlyWallTroopsRemainning();
// The first opponent in roster order within distance, by the animator objects.
PlayerView* CheckIfOpponentIsClose(const PlayerView& pv, float distance);
}  // namespace UnitLink
