// The history of finished games: the last 100, each with its kind, mode, outcome and each
// side's figures, kept in a record of its own beside the settings file (engine/record.h,
// "history": settings.txt -> settings.history; never in the settings file), and what the
// result screen says of it ("BEST AVERAGE", "MATCHES WON").
//
// The record's fields: "games", the count, and a line a game, "g001" (the oldest) on. A record
// that is damaged, or whose fields are not a whole history, is refused whole: it is not used and
// the next finished game replaces it (the browser's page keeps a damaged record aside). A run
// that keeps no records (headless, replays, settings in memory) keeps its history in memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/record.h"
#include "engine/text.h"

namespace stats {
struct Game;
}

namespace history {

inline constexpr size_t kMostGames = 100;
inline constexpr size_t kMaxBytes = 16 * 1024;  // 100 games are under 7 KiB

struct Side {
  int32_t darts = 0;
  int32_t points = 0;    // x01: the points scored; Cricket: the marks that counted
  int32_t best = 0;      // x01: the highest turn; Cricket: the most marks in a turn
  int32_t checkout = 0;  // x01: the finishing turn's points
  bool operator==(const Side&) const = default;
};

struct Game {
  bool cricket = false;
  std::string mode;  // "practice", "pvp", "pvb"
  int outcome = 0;   // as "winOrLose": 1 to 5
  int sides = 1;
  std::array<Side, 2> side{};
  bool operator==(const Game&) const = default;
};

// A finished game's entry, from its figures.
Game EntryOf(const stats::Game& figures, std::string mode, int outcome);

// The record's fields, and the games of fields; none for fields that are not a whole history.
eng::Record::Fields FieldsOf(const std::vector<Game>& games);
std::optional<std::vector<Game>> GamesOf(const eng::Record::Fields& fields);

// What the result screen says of the history.
struct Summary {
  std::optional<double> bestAverage;  // of any side a person threw (not the bot's), x01
  int won = 0, matches = 0;           // matches with a winner, and those player 1 (the player) won
  int games = 0;
};
Summary Summarise(const std::vector<Game>& games);

// The history at `path` with the new game at its end (the oldest dropped past kMostGames),
// written back. An empty path keeps it in memory for the run. Returns the history as it is now.
std::vector<Game> Append(const std::string& path, const Game& game);
// The history at `path` as it is.
std::vector<Game> Load(const std::string& path);

}  // namespace history

// The result screen's panels: the last game's figures in full, side by side, and the history.
// On the first frame it keeps the game just finished in the history.
class matchHistory : public eng::Component {
 public:
  // Scene values: the figures' columns, a line a row (what each row is; side 1's and side 2's
  // values, under the sides' names) and the history's two columns (what; how much).
  std::vector<eng::UiText*> rows, side1, side2, historyRows, historyValues;

  void Start() override;

  // The columns' lines for a game's figures, and for a history.
  struct Columns {
    std::vector<std::string> rows, side1, side2;
  };
  static Columns FiguresColumns(const stats::Game& figures, const std::string& name1, const std::string& name2);
  static Columns HistoryColumns(const history::Summary& summary);
};
