#pragma once
#include "game/scene/ContentDefs.h"

class GameObject;

// The visual side of wall pieces: stone courses with mortar, battlements on
// parapets and tower crowns, turrets, a planked gate with iron bands, and
// broken pieces with jagged tops; a castle's decks (a stone bank under
// boards) and timber ramps. Meshes only, in each piece's own space;
// the authored shape (and whatever solid the combat code gives it) stays.
namespace WallLook {
void Dress(GameObject& piece, const ShapeDef& shape, bool broken);
// The troop's platform of a wall. Lying inside a piece, at most level with its
// top, that piece's masonry is the floor under the troop's feet: the platform's
// box is drawn a little inside the piece, so no plank pokes out of a round
// tower's sides or flickers on a wall's face. Its collider stays as authored.
void DressPlatform(GameObject& platform, const WallDef& wall);
}
