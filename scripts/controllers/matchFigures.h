// What the match scene shows of the figures, small, beside each side's box: the 3-dart average
// and the darts thrown (x01), or the marks per round and the darts (Cricket); and in x01 the
// checkout hint for the side on turn, under the callouts, while the darts in hand can finish.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/text.h"

class matchFigures : public eng::Component {
 public:
  // Scene values: each side's line (the second null in the practice game), the hint's line
  // (null in Cricket), and what the hint is for: the score of the side on turn and the darts
  // it has in hand, none while nobody who takes a hint is on turn (the bot).
  eng::UiText* side1Text = nullptr;
  eng::UiText* side2Text = nullptr;
  eng::UiText* checkoutText = nullptr;
  struct OnTurn {
    int32_t score;
    int dartsInHand;
  };
  std::function<std::optional<OnTurn>()> onTurn;

  void Update() override;

  // What a side's line says: "AVG 45.7" / "9 DARTS", or "MPR 1.7" / "9 DARTS".
  static std::string SideLine(int side);
  // The hint's line: "CHECKOUT T20 T20 BULL", empty without a finish.
  static std::string HintLine(int32_t score, int dartsInHand);

 private:
  // What the lines were last made from: they are made again only when it changes.
  uint64_t shownVersion_ = ~uint64_t(0);
  std::optional<OnTurn> shownTurn_;
  bool hintShown_ = false;
};
