#pragma once

// Build indices of the scenes; the whole game is one scene.
enum class Scenes { GamePlay = 0 };
