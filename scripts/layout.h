// Where each screen puts its elements, in reference units (800 × 1280 from the top left): one
// table per screen, read by its controller, by the art that paints around the elements, and
// by the tests and tools that tap them.
#pragma once

#include <cstddef>

#include "engine/math.h"

namespace layout {

inline constexpr float kWidth = 800, kHeight = 1280;
inline constexpr eng::Rect kFull{0, 0, 800, 1280};

// The centre of a rectangle (where a test taps it).
constexpr eng::Vec2 Centre(eng::Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

namespace welcome {
inline constexpr eng::Rect kPlay{0, 870, 512, 136};
inline constexpr eng::Rect kSound{645, 870, 125, 125};
inline constexpr eng::Rect kRate{645, 720, 125, 125};
inline constexpr eng::Rect kMoreGames{645, 570, 125, 125};
}  // namespace welcome

namespace exitPrompt {
inline constexpr eng::Rect kYes{130, 700, 250, 120};
inline constexpr eng::Rect kNo{420, 700, 250, 120};
}  // namespace exitPrompt

namespace mainMenu {
inline constexpr eng::Rect kPractice{270, 300, 513, 136};
inline constexpr eng::Rect kTwoPlayers{330, 595, 455, 136};
inline constexpr eng::Rect kVsBot{290, 874, 495, 136};
inline constexpr eng::Rect kButtons[] = {kPractice, kTwoPlayers, kVsBot};  // top to bottom
}  // namespace mainMenu

namespace getNames {
inline constexpr eng::Rect kName1{410, 445, 300, 75};
inline constexpr eng::Rect kName2{410, 730, 300, 75};
inline constexpr eng::Rect kSubmit{400, 1000, 356, 111};
}  // namespace getNames

namespace selectGame {
inline constexpr eng::Rect k501{270, 300, 515, 136};
inline constexpr eng::Rect k301{330, 595, 455, 136};
inline constexpr eng::Rect kCricket{290, 874, 495, 136};
// The button of the i-th of n game types, top to bottom. The first three stay where the
// screen has always had them (recorded games tap them there), with fewer types too; more share
// the space below them, down to the bottom edge, shorter only when they would touch.
constexpr eng::Rect Button(size_t i, size_t n) {
  constexpr eng::Rect kThree[3] = {k501, k301, kCricket};
  if (i < 3) return kThree[i];
  constexpr float kTop = kCricket.y + kCricket.h + 40, kBottom = kHeight - 20, kGap = 20;
  const float pitch = (kBottom - kTop) / float(n - 3);
  const float h = pitch - kGap < k501.h ? pitch - kGap : k501.h;
  const eng::Rect& look = kThree[i % 3];
  return {look.x, kTop + pitch * float(i - 3) + (pitch - h) / 2, look.w, h};
}
inline constexpr eng::Rect kLoadLabel{400, 550, 10, 200};
inline constexpr eng::Rect kLoadingText{300, 760, 200, 80};
}  // namespace selectGame

namespace win {
inline constexpr eng::Rect kName{160, 95, 100, 100};
inline constexpr eng::Rect kRestart{175, 400, 513, 136};
inline constexpr eng::Rect kMenu{175, 630, 513, 136};
// Under the menu button, on the card that the outcome pictures paint for them, the scene's own
// texts over the GUI's picture, a line a row: the last game's figures side by side (what each
// row is, then each side's values under its name), a rule, and the history.
inline constexpr eng::Rect kCard{40, 792, 720, 414};
inline constexpr float kRowStep = 44;
inline constexpr float kFiguresY = 808;  // the names' row; four rows of figures under it
inline constexpr float kRuleY = 1034;
inline constexpr float kHistoryY = 1050;  // three rows
inline constexpr float kRowsX = 70, kRowsW = 330;
inline constexpr float kSide1X = 400, kSide2X = 570, kSideW = 170;
inline constexpr float kHistoryValuesX = 400, kHistoryValuesW = 200;
inline constexpr eng::Vec2 kEmblem{684, 1116};
}  // namespace win

// The pause overlay of every game.
namespace pause {
inline constexpr eng::Rect kResume{175, 430, 450, 120};
inline constexpr eng::Rect kRestart{175, 590, 450, 120};
inline constexpr eng::Rect kMenu{175, 750, 450, 120};
}  // namespace pause

// What every game scene shows besides its GUI: the three markers of the darts in hand, at
// reference points of the screen.
namespace markers {
inline constexpr eng::Vec2 kPoints[3] = {{70, 260}, {140, 260}, {210, 260}};
}  // namespace markers

// Every game scene's screen text beside the board: what a dart did, what it counted for or the
// turn's total, a turn's celebration, and the coach for a new player (below everything, until
// the first throw).
namespace callouts {
// Placed from where the board ends on the screen: right under it in the x01 games (what a
// dart did, the turn's total or a bust's score, the checkout hint), right over it in Cricket,
// whose mark board stands under it (what a dart did, what it counted for or the turn's marks),
// but never above the player boxes' foot (where that leaves no room, under the mark board).
inline constexpr float kGapBesideBoard = 4, kCallHeight = 88, kTurnHeight = 54, kHintHeight = 50;
inline constexpr float kTopmost = 168;
// Over the board they stand between the markers and the pause button.
inline constexpr float kAboveBoardX = 236, kAboveBoardWidth = 448;
// A turn of 100 or more: its total over the band above the board.
inline constexpr eng::Rect kCelebrate{240, 164, 320, 112};
inline constexpr eng::Rect kBurst{250, 120, 300, 200};  // the burst behind it
// Until placed: under the board of a portrait phone.
inline constexpr eng::Rect kCall{0, 906, 800, kCallHeight};
inline constexpr eng::Rect kTurn{0, 990, 800, kTurnHeight};
inline constexpr eng::Rect kHint{0, 1044, 800, kHintHeight};
inline constexpr eng::Rect kCoach{0, 1110, 800, 130};
}  // namespace callouts

namespace practice {
inline constexpr eng::Rect kPlayerBox{640, 41, 126, 125};
inline constexpr eng::Rect kPauseButton{685, 270, 60, 60};
inline constexpr eng::Vec2 kScoreLabel{400, 130};  // the 3D score label's anchor
inline constexpr eng::Rect kFigures{625, 170, 156, 58};  // the player's figures, under the box
}  // namespace practice

// The two sides of a match screen: player 1 (or the player against the bot) on the left,
// player 2 (or the bot) on the right.
struct MatchSides {
  eng::Rect box1, box2;      // the player boxes
  eng::Rect name1, name2;    // the name labels (two players), or `name1` alone: "Player"
  eng::Rect pauseButton;
  eng::Vec2 score1, score2;  // anchors of the 3D score labels (x01)
  eng::Vec2 botText{};       // anchor of the bot's status label (x01 against the bot)
  eng::Rect figures1{}, figures2{};  // each side's figures, small, under its box (scene text)
};

inline constexpr MatchSides pvp{
    .box1 = {35, 41, 126, 125}, .box2 = {640, 41, 126, 125},
    .name1 = {65, 2, 100, 100}, .name2 = {645, 2, 100, 100},
    .pauseButton = {685, 270, 60, 60},
    .score1 = {255, 105}, .score2 = {545, 105},
    .figures1 = {20, 170, 156, 58}, .figures2 = {625, 170, 156, 58}};

inline constexpr MatchSides pvb{
    .box1 = {35, 41, 126, 125}, .box2 = {640, 41, 126, 125},
    .name1 = {55, 1, 100, 100}, .name2 = {},
    .pauseButton = {685, 285, 60, 60},
    .score1 = {255, 105}, .score2 = {545, 105}, .botText = {400, 215},
    .figures1 = {20, 170, 156, 58}, .figures2 = {625, 170, 156, 58}};

inline constexpr MatchSides cricket{
    .box1 = {60, 41, 126, 125}, .box2 = {610, 41, 126, 125},
    .name1 = {70, 2, 100, 100}, .name2 = {645, 2, 100, 100},
    .pauseButton = {685, 285, 60, 60},
    .score1 = {}, .score2 = {},
    .figures1 = {45, 170, 156, 58}, .figures2 = {595, 170, 156, 58}};

inline constexpr MatchSides cricVbot{
    .box1 = {60, 41, 126, 125}, .box2 = {610, 41, 126, 125},
    .name1 = {55, 1, 100, 100}, .name2 = {},
    .pauseButton = {685, 285, 70, 70},
    .score1 = {}, .score2 = {},
    .figures1 = {45, 170, 156, 58}, .figures2 = {595, 170, 156, 58}};

// The Cricket mark board: a column per target (20, 19, 18, 17, 16, 15, bull) and a row per
// player.
namespace markBoard {
inline constexpr float kColumns[7] = {355, 415, 475, 535, 595, 655, 705};
inline constexpr float kRows[2] = {1015, 1060};

// The symbol for 0, 1, 2 and 3 or more marks: how far below the row's y it starts, and its size.
struct Symbol {
  float dy, w, h;
};
inline constexpr Symbol kSymbols[4] = {{10, 21, 8}, {0, 15, 31}, {0, 26, 30}, {0, 35, 35}};

// Where the symbol `symbol` (0..3) of a column (0..6) and a row (0 player 1, 1 player 2) goes.
constexpr eng::Rect SymbolRect(int symbol, int column, int row) {
  const Symbol& s = kSymbols[symbol];
  return {kColumns[column], kRows[row] + s.dy, s.w, s.h};
}

// What the scene puts around the symbols (the GUI draws only the symbols): a panel behind
// them, a heading with the targets over the columns, and a label for whose row it is.
inline constexpr eng::Rect kPanel{40, 962, 720, 146};
inline constexpr float kHeadingY = 985;        // the middle of the targets' heading
inline constexpr float kColumnMiddle = 16;     // from a column's x to the middle of its symbols
inline constexpr float kRowLabelX = 70;        // where the rows' labels begin
inline constexpr float kRowMiddle = 17;        // from a row's y to the middle of its symbols
}  // namespace markBoard

}  // namespace layout
