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
}
