/*
 * Turns each resolved dart into short texts on two screen lines that clear themselves. Resolved
 * passes the dart to the scene's component, where Say keeps the turn's sums and picks the texts;
 * Show writes a line and starts HideLater to clear it. The sums restart at dart 1, so a turn's
 * darts must be reported in order.
 */
#include "scripts/dartCallouts.h"

#include "engine/engine.h"
#include "scripts/hitTable.h"
#include "scripts/texts.h"

std::string dartCallouts::CallOf(const HitRow& row) {
  if (row.boundary) return texts::Of(texts::T::NoScore);
  if (row.name == "Inner Bull") return texts::Of(texts::T::Bull);
  if (row.name == "OuterBull") return texts::Of(texts::T::OuterBull);
  if (row.name[0] == 'T') return texts::Of(texts::T::TriplePrefix) + row.name.substr(1);
  if (row.name[0] == 'D') return texts::Of(texts::T::DoublePrefix) + row.name.substr(1);
  return row.name;
}

void dartCallouts::Resolved(const HitRow* row, int32_t dartOfTurn, std::optional<int32_t> score) {
  if (auto* c = eng::CurrentScene().FindComponent<dartCallouts>()) c->Say(row, dartOfTurn, score);
}

void dartCallouts::Say(const HitRow* row, int32_t dartOfTurn, std::optional<int32_t> score) {
  if (dartOfTurn <= 1) turnPoints_ = turnMarks_ = 0, busted_ = false;
  const int32_t points = row && !row->boundary ? row->points : 0;
  turnPoints_ += points;
  if (row && !row->boundary) turnMarks_ += row->counter ? row->marks : 0;

  if (score && *score < 0) {
    // The controller puts the score back to the turn's start in its next frame.
    Show(callText, texts::Of(texts::T::Bust), kCallSeconds);
    // The sum already holds this dart, so adding it gives the turn's start: from 40, a 20 and then
    // a triple 20 leave -40, and -40 + 80 = 40.
    Show(turnText, texts::Of(texts::T::BackToPrefix) + std::to_string(*score + turnPoints_), kTurnSeconds);
    busted_ = true;
    turnPoints_ = 0;
    return;
  }
  Show(callText, row ? CallOf(*row) : texts::Of(texts::T::Miss), kCallSeconds);
  if (dartOfTurn >= 3 && !busted_) {
    if (score)
      Show(turnText, texts::Of(texts::T::TurnPrefix) + std::to_string(turnPoints_), kTurnSeconds);
    else
      Show(turnText, std::to_string(turnMarks_) + texts::Of(turnMarks_ == 1 ? texts::T::MarkSuffix : texts::T::MarksSuffix), kTurnSeconds);
  }
}

void dartCallouts::Show(eng::UiText* line, std::string text, double seconds) {
  if (!line) return;
  line->text = std::move(text);
  // Each text gets a higher number. If one shown for 1.5 s is replaced on its line after 1 s, its
  // timer wakes to a newer number and leaves the replacement alone.
  const uint64_t id = ++shown_;
  (line == callText ? callShown_ : turnShown_) = id;
  StartRoutine(HideLater(line, id, seconds));
}

eng::Routine dartCallouts::HideLater(eng::UiText* line, uint64_t shown, double seconds) {
  co_await eng::Wait(seconds);
  if ((line == callText ? callShown_ : turnShown_) == shown) line->text.clear();
}
