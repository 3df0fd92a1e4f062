// The one description of every game (scripts/games.h): the game selection's types and the
// games, each a row. A new game is its controller, its scene, its art, its test, and a row here.
#include "scripts/games.h"

#include "scenes/art.h"
#include "scenes/scenes.h"
#include "scripts/controllers/crickScript.h"
#include "scripts/controllers/crickVbotScript.h"
#include "scripts/controllers/pVbScript.h"
#include "scripts/controllers/pVpScript.h"
#include "scripts/controllers/practiceGameScript.h"
#include "scripts/controllers/selectGameScript.h"
#include "scripts/layout.h"
#include "scripts/match/dartRules.h"

namespace games {

namespace {

using S = selectGameScript;

const Type kTypes[] = {
    {"501", &S::is501, kX01, &S::_501, art::Game501Button, "_501", art::Medallion501},
    {"301", &S::is301, kX01, &S::_301, art::Game301Button, "_301", art::Medallion301},
    {"Cricket", &S::isCricket, kCricket, &S::_cricket, art::CricketButton, "_cricket", art::MedallionCricket},
};

using namespace games::dart;
using M = Mode;

const Game kGames[] = {
    {kX01, {M::Practice}, 1, "practiceGame", practiceGameScript::kRules.restartScene, game::BuildPracticeGame, "mainGame",
     Rules<&Dart::obj>(LowerScore<&Dart::obj>, &HitRow::x01Message, Score<&Dart::obj>),
     NumbersOf<practiceGameScript>},
    {kX01, {M::PvP}, 2, "pVp", pVpScript::kRules.restartScene, game::BuildPvP, "mainGamePvP",
     Rules<&Dart::pvpObj>(LowerSideScore<&Dart::pvpObj>, &HitRow::x01Message, SideScore<&Dart::pvpObj>, "dadadad...",
                          "oooooooooooooo"),
     NumbersOf<pVpScript>},
    {kX01, {M::PvB}, 2, "pVb", pVbScript::kRules.restartScene, game::BuildPvB, "mainGamePvB",
     Rules<&Dart::pvbObj>(LowerSideScore<&Dart::pvbObj>, &HitRow::x01Message, SideScore<&Dart::pvbObj>),
     NumbersOf<pVbScript>},
    // Practice Cricket is played as a two-sided Cricket match.
    {kCricket, {M::Practice, M::PvP}, 2, "cricket", crickScript::kRules.restartScene, game::BuildCricket, "mainGameCric",
     Rules<&Dart::cricObj>(AddMarks<&Dart::cricObj>, &HitRow::cricketMessage, NoScore), NumbersOf<crickScript>},
    {kCricket, {M::PvB}, 2, "cricVbot", crickVbotScript::kRules.restartScene, game::BuildCricVbot, "mainGameCricBot",
     Rules<&Dart::cricVbotObj>(AddMarks<&Dart::cricVbotObj>, &HitRow::cricketBotMessage, NoScore),
     NumbersOf<crickVbotScript>},
};

}  // namespace

std::span<const Type> Types() { return kTypes; }
std::span<const Game> All() { return kGames; }

}  // namespace games
