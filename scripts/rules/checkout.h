// The checkout hint of x01: the fewest darts that take a score to exactly zero. Any region
// finishes here (no double is needed), so 40 is D20, 57 is T19 and 170 is T20 T20 BULL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HitRow;

namespace checkout {

// The regions of the fewest darts, at most `darts` of them, whose points add up to `score`;
// empty when no such darts exist (a score above 180, or one that the darts in hand cannot
// reach). Of the ways with that many darts: the highest dart first (what is left is then the
// least), and of regions worth the same the widest to hit: a single before a double before a
// treble.
std::vector<const HitRow*> Finish(int32_t score, int darts);

// The same as the callouts name the regions, short: "T20 T20 BULL"; empty without a finish.
std::string Hint(int32_t score, int darts);

}  // namespace checkout
