/*
 * Turns finished games into text fields of a record and back, and fills the result screen from
 * them. Start sends a newly finished game through EntryOf and Append, which loads the list, adds
 * the game, trims the list and writes it; otherwise it only loads. Reading is all or nothing: the
 * first field that does not fit refuses the whole list. With an empty path, loading and appending
 * share one list in memory. Summarise condenses the list for the history panel, while the figures
 * panel comes straight from matchStats.
 */
#include "scripts/controllers/matchHistory.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "engine/engine.h"
#include "engine/record.h"
#include "scripts/controllers/matchStats.h"
#include "scripts/games.h"
#include "scripts/texts.h"

namespace history {

namespace {

// Whole numbers separated by single blanks, each within 0 to a million.
bool Numbers(std::string_view s, std::vector<int32_t>* out) {
  // An empty text passes with no numbers, so callers check the count themselves. "1 2 " fails on
  // its trailing blank, and a double blank fails because from_chars skips none.
  while (!s.empty()) {
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end == s.data() || v < 0 || v > 1000000) return false;
    out->push_back(v);
    s.remove_prefix(size_t(end - s.data()));
    if (s.empty()) break;
    if (s[0] != ' ' || s.size() == 1) return false;
    s.remove_prefix(1);
  }
  return true;
}

bool KnownMode(std::string_view m) { return m == "practice" || m == "pvp" || m == "pvb"; }

// A game's line: "x01 pvb 1 2" (kind, mode, outcome, sides), then each side's darts, points or
// marks, best turn and checkout.
std::string LineOf(const Game& g) {
  std::string line = std::string(g.cricket ? "cricket" : "x01") + " " + g.mode + " " + std::to_string(g.outcome) + " " +
                     std::to_string(g.sides);
  for (int s = 0; s < g.sides; ++s) {
    const Side& d = g.side[size_t(s)];
    for (int32_t v : {d.darts, d.points, d.best, d.checkout}) line += " " + std::to_string(v);
  }
  return line;
}

std::optional<Game> ParseLine(std::string_view line) {
  // Without a first blank b is npos too, so one test covers either blank missing.
  const size_t a = line.find(' '), b = a == line.npos ? a : line.find(' ', a + 1);
  if (b == line.npos) return std::nullopt;
  Game g;
  const std::string_view kind = line.substr(0, a);
  if (kind != "x01" && kind != "cricket") return std::nullopt;
  g.cricket = kind == "cricket";
  g.mode = std::string(line.substr(a + 1, b - a - 1));
  if (!KnownMode(g.mode)) return std::nullopt;
  std::vector<int32_t> n;
  if (!Numbers(line.substr(b + 1), &n) || n.size() < 2) return std::nullopt;
  g.outcome = n[0], g.sides = n[1];
  // The sides are checked before they size anything: two sides need 2 + 4 * 2 = 10 numbers, one
  // side 6, and the loop below may then index both arrays unchecked.
  if (g.outcome < 1 || g.outcome > 5 || g.sides < 1 || g.sides > 2 || n.size() != size_t(2 + 4 * g.sides)) return std::nullopt;
  for (int s = 0; s < g.sides; ++s) g.side[size_t(s)] = {n[size_t(2 + 4 * s)], n[size_t(3 + 4 * s)], n[size_t(4 + 4 * s)], n[size_t(5 + 4 * s)]};
  return g;
}

// The field of the i-th game (from 0): "g001" ..., in the order the record lists its fields.
std::string FieldName(size_t i) {
  // Padding to three digits keeps the names in game order when sorted as text: g099 comes before
  // g100.
  char name[24];
  std::snprintf(name, sizeof name, "g%03zu", i + 1);
  return name;
}

// The history of a run that keeps no record (headless runs, replays, settings in memory).
std::vector<Game>& InMemory() {
  static std::vector<Game> games;
  return games;
}

}  // namespace

Game EntryOf(const stats::Game& figures, std::string mode, int outcome) {
  Game g{.cricket = figures.cricket, .mode = std::move(mode), .outcome = outcome, .sides = figures.sides};
  for (int s = 1; s <= g.sides; ++s) {
    // Sides count from 1 in the figures and from 0 in the entry's array.
    Side& side = g.side[size_t(s - 1)];
    if (g.cricket) {
      const stats::Cricket f = figures.CricketOf(s);
      side = {f.darts, f.marks, f.bestTurn, 0};
    } else {
      const stats::X01 f = figures.X01Of(s);
      side = {f.darts, f.scored, f.highestTurn, f.checkout};
    }
  }
  return g;
}

eng::Record::Fields FieldsOf(const std::vector<Game>& games) {
  eng::Record::Fields fields{{"games", std::to_string(games.size())}};
  for (size_t i = 0; i < games.size(); ++i) fields[FieldName(i)] = LineOf(games[i]);
  return fields;
}

std::optional<std::vector<Game>> GamesOf(const eng::Record::Fields& fields) {
  const auto count = fields.find("games");
  std::vector<int32_t> n;
  // The count field is itself a field, so 3 games need exactly 4; a stray extra field refuses the
  // record as well.
  if (count == fields.end() || !Numbers(count->second, &n) || n.size() != 1 || size_t(n[0]) > kMostGames ||
      fields.size() != size_t(n[0]) + 1)
    return std::nullopt;
  std::vector<Game> games;
  for (size_t i = 0; i < size_t(n[0]); ++i) {
    const auto line = fields.find(FieldName(i));
    if (line == fields.end()) return std::nullopt;
    auto g = ParseLine(line->second);
    if (!g) return std::nullopt;
    games.push_back(std::move(*g));
  }
  return games;
}

Summary Summarise(const std::vector<Game>& games) {
  Summary s;
  s.games = int(games.size());
  for (const Game& g : games) {
    // Outcome 3 is the practice game's finish, which has no winner. 1 and 4 are wins of side 1,
    // against the bot and against a second player.
    if (g.outcome != 3) {
      ++s.matches;
      if (g.outcome == 1 || g.outcome == 4) ++s.won;
    }
    if (g.cricket) continue;
    for (int side = 0; side < g.sides; ++side) {
      if (g.mode == "pvb" && side == 1) continue;  // the bot's
      const Side& d = g.side[size_t(side)];
      // 180 points in 9 darts give 3.0 * 180 / 9 = 60.0. A side without darts is skipped, which
      // avoids dividing by zero and leaves bestAverage unset if no side has thrown.
      if (d.darts > 0) s.bestAverage = std::max(s.bestAverage.value_or(0.0), 3.0 * d.points / d.darts);
    }
  }
  return s;
}

std::vector<Game> Load(const std::string& path) {
  if (path.empty()) return InMemory();
  eng::Record record(path, "history", kMaxBytes);
  const auto fields = record.Read();
  // A record that yields no fields counts as an empty history, without a message.
  if (!fields) return {};
  if (auto games = GamesOf(*fields)) return *games;
  std::fprintf(stderr, "history: %s holds no history; it is not used, and the next game replaces it\n", path.c_str());
  return {};
}

std::vector<Game> Append(const std::string& path, const Game& game) {
  std::vector<Game> games = Load(path);
  games.push_back(game);
  // Drops from the front, where the oldest games are. GamesOf refuses a count above kMostGames, so
  // an untrimmed list could be written but not loaded again.
  if (games.size() > kMostGames) games.erase(games.begin(), games.end() - std::ptrdiff_t(kMostGames));
  if (path.empty()) return InMemory() = games;
  eng::Record record(path, "history", kMaxBytes);
  record.Read();  // a path that is not ours to write stays as it is
  record.Write(FieldsOf(games));
  return games;
}

}  // namespace history

using texts::T;

namespace {

using Lines = std::vector<std::string>;

// The lines into the column's texts, a line each; the texts past them empty.
void Fill(const std::vector<eng::UiText*>& column, const std::vector<std::string>& lines) {
  for (size_t i = 0; i < column.size(); ++i)
    if (column[i]) column[i]->text = i < lines.size() ? lines[i] : "";
}
// Zero stands for a figure that never came about, such as the checkout of a side that did not
// finish.
std::string OrDash(int32_t v) { return v > 0 ? std::to_string(v) : texts::Of(T::NoFigure); }

}  // namespace

matchHistory::Columns matchHistory::FiguresColumns(const stats::Game& g, const std::string& name1, const std::string& name2) {
  Columns c;
  // Empty columns make Fill blank the texts, so no figures show when no dart was recorded.
  if (g.empty()) return c;
  if (g.cricket) {
    // The blank first row lines up with the sides' names, which head their columns.
    c.rows = Lines({"", texts::Of(T::MarksPerRound), texts::Of(T::DartsRow), texts::Of(T::MarksRow), texts::Of(T::BestTurn)});
  } else {
    c.rows = Lines({"", texts::Of(T::Average), texts::Of(T::DartsRow), texts::Of(T::HighestTurn), texts::Of(T::CheckoutRow)});
  }
  for (int side = 1; side <= g.sides; ++side) {
    std::vector<std::string>& column = side == 1 ? c.side1 : c.side2;
    const std::string& name = side == 1 ? name1 : name2;
    if (g.cricket) {
      const stats::Cricket f = g.CricketOf(side);
      column = Lines({name, stats::OneDecimal(f.marksPerRound), std::to_string(f.darts), std::to_string(f.marks),
                      std::to_string(f.bestTurn)});
    } else {
      const stats::X01 f = g.X01Of(side);
      column = Lines({name, stats::OneDecimal(f.average), std::to_string(f.darts), OrDash(f.highestTurn), OrDash(f.checkout)});
    }
  }
  return c;
}

matchHistory::Columns matchHistory::HistoryColumns(const history::Summary& s) {
  Columns c;
  c.rows = Lines({texts::Of(T::History), texts::Of(T::BestAverage), texts::Of(T::MatchesWon)});
  // The blank here stands beside the heading row of the other column.
  c.side1 = Lines({"", s.bestAverage ? stats::OneDecimal(*s.bestAverage) : texts::Of(T::NoFigure),
                   std::to_string(s.won) + texts::Of(T::OfInfix) + std::to_string(s.matches)});
  return c;
}

void matchHistory::Start() {
  const int outcome = eng::Settings().GetInt("winOrLose");
  const std::string path = eng::app().RecordPath("history");
  const stats::Game& last = matchStats::Last();
  const std::optional<games::Mode> mode = games::ChosenMode();
  std::vector<history::Game> games;
  // TakeUnrecorded must come last: it clears the mark, and short-circuiting leaves the mark alone
  // when another condition fails. Once taken, the same game is not added again if the screen
  // starts anew. The outcome range is the one ParseLine accepts; an entry outside it would make
  // the whole record unreadable.
  if (outcome >= 1 && outcome <= 5 && mode && !last.empty() && matchStats::TakeUnrecorded())
    games = history::Append(path, history::EntryOf(last, games::Name(*mode), outcome));
  else
    games = history::Load(path);

  // The sides' names: the players' as entered, or who they are.
  std::string name1 = texts::Of(T::You), name2 = texts::Of(T::Bot);
  // With no chosen mode neither comparison holds, and the names stay those of the player and the
  // bot.
  if (mode == games::Mode::PvP) {
    name1 = eng::Settings().GetText("p1"), name2 = eng::Settings().GetText("p2");
    if (name1.empty()) name1 = texts::Of(T::P1);
    if (name2.empty()) name2 = texts::Of(T::P2);
  } else if (mode == games::Mode::Practice && last.sides == 2) {
    name1 = texts::Of(T::P1), name2 = texts::Of(T::P2);
  }
  const Columns figures = FiguresColumns(last, name1, name2);
  Fill(rows, figures.rows);
  Fill(side1, figures.side1);
  Fill(side2, figures.side2);
  const Columns past = HistoryColumns(history::Summarise(games));
  Fill(historyRows, past.rows);
  Fill(historyValues, past.side1);
}
