// Every text the game shows a player, in one table: the captions painted into the buttons and
// pictures, the labels, the callouts under the board, the coach, the bot's status. Another
// language is another table of the same rows. The log's lines are not here: they are the
// game's own diagnostics and stay exactly as they are.
//
// Every character of every table must be in the first font ranges (engine/font.h,
// kFirstRanges), which the browser build carries inside darts.wasm (a test checks it).
#pragma once

#include <array>
#include <cstddef>

namespace texts {

enum class T {
  // Buttons
  Play, Practice, TwoPlayers, VsBot, Game501, Game301, Cricket, Submit, Restart, Menu, Resume, Yes, No,
  // Pictures
  Title, WelcomeFooter, ChooseMode, ChooseGame, HowToThrow, SwipeUp, PlayerNames, Player1, Player2, TapABox,
  YouWin, BotWins, BetterLuck, WellDone, GameShot, Winner, LeaveTheGame, Paused, Bot, Throwing, YourTurn, Waiting,
  MarkBoardTitle, BullHead, You, P1, P2,
  // Screens
  LoadingLabel, LoadingText, WinSuffix, PlayerLabel, BotGettingReady, BotReady, BotSecondTurn, BotThirdTurn,
  // Callouts
  NoScore, Bull, OuterBull, TriplePrefix, DoublePrefix, Bust, BackToPrefix, Miss, TotalPrefix, MarkSuffix,
  MarksSuffix, ClosedSuffix, AlreadyClosedSuffix, ToCloseInfix, NoMark, CelebrateSuffix,
  // Figures
  AvgPrefix, MprPrefix, DartSuffix, DartsSuffix, CheckoutPrefix,
  // The result screen's figures and history
  Average, DartsRow, HighestTurn, CheckoutRow, MarksPerRound, MarksRow, BestTurn, NoFigure, History, BestAverage,
  MatchesWon, OfInfix,
  // Coach
  CoachHowTo, CoachFlick,
  Count
};

struct Row {
  T id;
  const char* text;  // UTF-8
};
using Table = std::array<Row, std::size_t(T::Count)>;

inline constexpr Table kEnglish{{
    {T::Play, "PLAY"},
    {T::Practice, "PRACTICE"},
    {T::TwoPlayers, "2 PLAYERS"},
    {T::VsBot, "VS BOT"},
    {T::Game501, "501"},
    {T::Game301, "301"},
    {T::Cricket, "CRICKET"},
    {T::Submit, "SUBMIT"},
    {T::Restart, "RESTART"},
    {T::Menu, "MENU"},
    {T::Resume, "RESUME"},
    {T::Yes, "YES"},
    {T::No, "NO"},

    {T::Title, "DARTS 3D"},
    {T::WelcomeFooter, "THROW  \u00b7  SCORE  \u00b7  WIN"},
    {T::ChooseMode, "CHOOSE MODE"},
    {T::ChooseGame, "CHOOSE GAME"},
    {T::HowToThrow, "HOW TO THROW"},
    {T::SwipeUp, "Swipe up and let go"},
    {T::PlayerNames, "PLAYER NAMES"},
    {T::Player1, "PLAYER 1"},
    {T::Player2, "PLAYER 2"},
    {T::TapABox, "Tap a box to type a name"},
    {T::YouWin, "YOU WIN!"},
    {T::BotWins, "BOT WINS"},
    {T::BetterLuck, "BETTER LUCK NEXT TIME"},
    {T::WellDone, "WELL DONE"},
    {T::GameShot, "GAME SHOT!"},
    {T::Winner, "WINNER"},
    {T::LeaveTheGame, "Leave the game?"},
    {T::Paused, "PAUSED"},
    {T::Bot, "BOT"},
    {T::Throwing, "THROWING"},
    {T::YourTurn, "YOUR TURN"},
    {T::Waiting, "WAITING"},
    {T::MarkBoardTitle, "CRICKET"},
    {T::BullHead, "B"},
    {T::You, "YOU"},
    {T::P1, "P1"},
    {T::P2, "P2"},

    {T::LoadingLabel, "Loading..."},
    {T::LoadingText, "Loading"},
    {T::WinSuffix, " WIN"},
    {T::PlayerLabel, "Player"},
    {T::BotGettingReady, "Bot's getting Ready"},
    {T::BotReady, "Ready to hit"},
    {T::BotSecondTurn, "Bot's second turn"},
    {T::BotThirdTurn, "Bot's third turn"},

    {T::NoScore, "NO SCORE"},
    {T::Bull, "BULL"},
    {T::OuterBull, "OUTER BULL"},
    {T::TriplePrefix, "TRIPLE "},
    {T::DoublePrefix, "DOUBLE "},
    {T::Bust, "BUST"},
    {T::BackToPrefix, "BACK TO "},
    {T::Miss, "MISS"},
    {T::TotalPrefix, "TOTAL "},
    {T::MarkSuffix, " MARK"},
    {T::MarksSuffix, " MARKS"},
    {T::ClosedSuffix, " CLOSED"},                 // "19 CLOSED"
    {T::AlreadyClosedSuffix, " ALREADY CLOSED"},  // "19 ALREADY CLOSED"
    {T::ToCloseInfix, " TO CLOSE "},              // "2 TO CLOSE 19"
    {T::NoMark, "NO MARK"},
    {T::CelebrateSuffix, "!"},                    // "180!"

    {T::AvgPrefix, "AVG "},             // the 3-dart average: "AVG 45.7"
    {T::MprPrefix, "MPR "},             // Cricket's marks per round: "MPR 1.7"
    {T::DartSuffix, " DART"},           // "1 DART"
    {T::DartsSuffix, " DARTS"},         // "9 DARTS"
    {T::CheckoutPrefix, "CHECKOUT "},   // "CHECKOUT T20 T20 BULL"

    {T::Average, "3-DART AVERAGE"},
    {T::DartsRow, "DARTS"},
    {T::HighestTurn, "HIGHEST TURN"},
    {T::CheckoutRow, "CHECKOUT"},
    {T::MarksPerRound, "MARKS PER ROUND"},
    {T::MarksRow, "MARKS"},
    {T::BestTurn, "BEST TURN"},
    {T::NoFigure, "-"},
    {T::History, "LAST 100 GAMES"},
    {T::BestAverage, "BEST AVERAGE"},
    {T::MatchesWon, "MATCHES WON"},
    {T::OfInfix, " OF "},               // "3 OF 5"

    {T::CoachHowTo, "TOUCH TO PICK UP A DART\nDRAG TO AIM, FLICK UP TO THROW"},
    {T::CoachFlick, "FLICK UP TO THROW"},
}};

// A table has every text, each in the place of its id.
constexpr bool Complete(const Table& table) {
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].id != T(i) || !table[i].text) return false;
  return true;
}
static_assert(Complete(kEnglish), "a row of the English texts is missing or out of place");

// Every language the game has.
inline constexpr const Table* kLanguages[] = {&kEnglish};

// The text shown for an id.
constexpr const char* Of(T id) { return kEnglish[std::size_t(id)].text; }

}  // namespace texts
