// Which match scene the chosen mode and game type play in: the one table that the game
// selection and the result screen's restart both read.
#pragma once

#include <string_view>

enum class SceneSpelling {
  Selection,  // the game selection loads the x01 matches as "pVp" and "pVb"
  Restart,    // a restart loads them as "pvp" and "pvb" (the same scenes)
};

// The scene for the mode flags (`mainMenuScript.isPractice`, `isPvP`, `isPvB`, tried in that
// order) and the game type: Cricket or not. Empty when no mode has been chosen.
std::string_view MatchScene(bool cricket, SceneSpelling spelling);
