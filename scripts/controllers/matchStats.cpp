#include "scripts/controllers/matchStats.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "engine/engine.h"
#include "scripts/controllers/dartCallouts.h"
#include "scripts/controllers/selectGameScript.h"
#include "scripts/games.h"
#include "scripts/rules/hitTable.h"
#include "scripts/rules/x01Rules.h"

namespace stats {

X01 OfX01(int32_t start, const Turns& turns) {
  X01 f;
  int32_t score = start;
  for (const auto& turn : turns) {
    if (x01::IsFinish(score)) break;
    const int32_t turnStart = score;
    for (int32_t points : turn) {
      if (x01::IsFinish(score)) break;
      ++f.darts;
      score -= points;
      x01::UndoBust(score, turnStart);
    }
    f.highestTurn = std::max(f.highestTurn, turnStart - score);
    if (x01::IsFinish(score)) f.checkout = turnStart;
  }
  f.left = score;
  f.scored = start - score;
  f.average = f.darts ? 3.0 * f.scored / f.darts : 0;
  return f;
}

Cricket OfCricket(const Turns& turns) {
  Cricket f;
  for (const auto& turn : turns) {
    int32_t marks = 0;
    for (int32_t m : turn) ++f.darts, marks += m;
    f.marks += marks;
    f.bestTurn = std::max(f.bestTurn, marks);
  }
  f.marksPerRound = f.darts ? 3.0 * f.marks / f.darts : 0;
  return f;
}

std::string OneDecimal(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

}  // namespace stats

namespace {
// The game on screen, or the last one played; kept when its scene goes.
stats::Game last_;
bool recorded_ = true;
uint64_t version_ = 0;
}  // namespace

const stats::Game& matchStats::Last() { return last_; }
uint64_t matchStats::Version() { return version_; }

void matchStats::Keep(const stats::Game& game) {
  last_ = game;
  ++version_;
  recorded_ = false;
}

bool matchStats::TakeUnrecorded() {
  const bool was = !recorded_;
  recorded_ = true;
  return was;
}

std::string matchStats::TurnsText(int side) {
  std::string text;
  for (const auto& turn : last_.turns[std::clamp(side, 1, 2) - 1]) {
    if (!text.empty()) text += ',';
    for (size_t i = 0; i < turn.size(); ++i) text += (i ? " " : "") + std::to_string(turn[i]);
  }
  return text;
}

void matchStats::BringBackTurns(int side, std::string_view text, bool turnGoesOn) {
  stats::Turns turns;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find(',', at), text.size());
    std::vector<int32_t>& turn = turns.emplace_back();
    for (std::string_view t = text.substr(at, end - at); !t.empty();) {
      int32_t v = 0;
      const auto [next, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
      if (ec != std::errc() || v < 0 || v > 180) return;
      turn.push_back(v);
      t.remove_prefix(size_t(next - t.data()));
      if (!t.empty() && t[0] == ' ') t.remove_prefix(1);
      else if (!t.empty()) return;
    }
    at = end + 1;
  }
  last_.turns[std::clamp(side, 1, 2) - 1] = std::move(turns);
  ++version_;
  if (turnGoesOn) goesOnSide_ = side;
}

void matchStats::Start() {
  last_ = stats::Game{};
  ++version_;
  last_.cricket = selectGameScript::isCricket;
  last_.sides = sides;
  last_.start = x01::StartScore(selectGameScript::is301, selectGameScript::is501);
  recorded_ = false;
  goesOnSide_ = 0;
}

// The end of a turn clears the board: the game's `turn` goes back to 0 (which a dart taken back
// before it was thrown also does, with no dart counted). Seen before the controller's frame
// step can take the next dart: this element comes before the controller in the scene.
void matchStats::Update() {
  if (const games::Game* g = games::Running(); g && *g->dart.turn == 0) boardCleared_ = true;
}

void matchStats::Resolved(DartResult& dart) {
  if (auto* s = eng::CurrentScene().FindComponent<matchStats>()) s->Add(dart);
}

// A new turn begins with the other side's dart, or with the first dart after the board was
// cleared.
void matchStats::Add(DartResult& dart) {
  const int side = std::clamp(dart.side, 1, 2);
  stats::Turns& turns = last_.turns[side - 1];
  // A kept match brought back in the middle of a turn goes on with that turn.
  const bool goesOn = goesOnSide_ == side && !turns.empty();
  goesOnSide_ = 0;
  if (!goesOn && (turns.empty() || side != lastSide_ || boardCleared_)) turns.emplace_back();
  lastSide_ = side, boardCleared_ = false;
  ++version_;
  dart.dartInTurn = int32_t(turns.back().size()) + 1;
  if (dart.cricket)
    turns.back().push_back(dart.CountingMarks());
  else
    turns.back().push_back(dart.row && !dart.row->boundary ? dart.row->points : 0);
}
