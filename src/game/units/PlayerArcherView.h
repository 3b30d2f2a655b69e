#pragma once
#include "game/units/RangedAttackerView.h"

// Archers and balloon shooters: the aim-and-fire loop every 2 s, close distance 5.
class PlayerArcherView : public RangedAttackerView {};
