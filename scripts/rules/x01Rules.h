// The rules of x01 (301 and 501) as plain functions over plain values, called by the practice
// game and the x01 matches in their frame steps.
//
// Every dart counts from the first; a score below zero is a bust and goes back to the score
// of the turn's start; exactly zero finishes, reached with any region.
#pragma once

#include <cstdint>

namespace x01 {

// The start value of the scores: 301 or 501 by the game type chosen; `unchosen` when neither.
constexpr int32_t StartScore(bool is301, bool is501, int32_t unchosen = 0) {
  return is501 ? 501 : is301 ? 301 : unchosen;
}

constexpr bool IsBust(int32_t score) { return score < 0; }
constexpr bool IsFinish(int32_t score) { return score == 0; }

// A bust gives back the score of the turn's start. True when there was one to undo.
constexpr bool UndoBust(int32_t& score, int32_t preScore) {
  if (!IsBust(score)) return false;
  score = preScore;
  return true;
}

// The turn's third dart has been resolved, and no side has finished or gone bust.
constexpr bool TurnEnded(int32_t turn, bool flag, int32_t score1, int32_t score2) {
  return turn == 3 && !flag && score1 >= 1 && score2 >= 1;
}

}  // namespace x01
