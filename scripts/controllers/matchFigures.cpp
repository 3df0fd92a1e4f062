/*
 * Keeps the match scene's figure lines current by polling every frame. The side lines are made
 * again when the version counter of matchStats moves, the hint when the answer of onTurn differs
 * from the one shown. The kind of figures follows the game matchStats holds.
 */
#include "scripts/controllers/matchFigures.h"

#include "scripts/controllers/matchStats.h"
#include "scripts/rules/checkout.h"
#include "scripts/texts.h"

using texts::T;

namespace {
std::string Darts(int32_t n) { return std::to_string(n) + texts::Of(n == 1 ? T::DartSuffix : T::DartsSuffix); }
}  // namespace

std::string matchFigures::SideLine(int side) {
  const stats::Game& g = matchStats::Last();
  if (g.cricket) {
    const stats::Cricket f = g.CricketOf(side);
    return texts::Of(T::MprPrefix) + stats::OneDecimal(f.marksPerRound) + "\n" + Darts(f.darts);
  }
  const stats::X01 f = g.X01Of(side);
  return texts::Of(T::AvgPrefix) + stats::OneDecimal(f.average) + "\n" + Darts(f.darts);
}

std::string matchFigures::HintLine(int32_t score, int dartsInHand) {
  const std::string hint = checkout::Hint(score, dartsInHand);
  return hint.empty() ? hint : texts::Of(T::CheckoutPrefix) + hint;
}

void matchFigures::Update() {
  if (matchStats::Version() != shownVersion_) {
    shownVersion_ = matchStats::Version();
    if (side1Text) side1Text->text = SideLine(1);
    if (side2Text) side2Text->text = SideLine(2);
  }
  if (!checkoutText) return;
  const std::optional<OnTurn> now = onTurn ? onTurn() : std::nullopt;
  // Without hintShown_ a first frame with nobody on turn would leave the label's scene text
  // standing, since shownTurn_ starts empty and would compare as equal.
  const bool same = hintShown_ && now.has_value() == shownTurn_.has_value() &&
                    (!now || (now->score == shownTurn_->score && now->dartsInHand == shownTurn_->dartsInHand));
  if (same) return;
  hintShown_ = true, shownTurn_ = now;
  checkoutText->text = now ? HintLine(now->score, now->dartsInHand) : "";
}
