/*
 * Finds the scene name by scanning a small table whose rows point at the mode menu's flags.
 */
#include "scripts/matchScene.h"

#include "scripts/mainMenuScript.h"

namespace {

struct Row {
  const bool* mode;
  const char* x01Selection;
  const char* x01Restart;
  const char* cricket;
};

// Practice Cricket is played as a two-sided Cricket match.
const Row kRows[] = {
    {&mainMenuScript::isPractice, "practiceGame", "practiceGame", "cricket"},
    {&mainMenuScript::isPvP, "pVp", "pvp", "cricket"},
    {&mainMenuScript::isPvB, "pVb", "pvb", "cricVbot"},
};

}  // namespace

std::string_view MatchScene(bool cricket, SceneSpelling spelling) {
  // The first set flag decides: with isPvP set, an x01 restart gives "pvp" and Cricket gives
  // "cricket".
  for (const Row& row : kRows)
    if (*row.mode) return cricket ? row.cricket : spelling == SceneSpelling::Selection ? row.x01Selection : row.x01Restart;
  return {};
}
