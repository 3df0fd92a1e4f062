// A seedable uniform random source that gives the same numbers on every platform (it uses
// no standard-library distribution, whose results differ between libraries).
#pragma once

#include <cstdint>

namespace eng {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  // A whole number from lo up to but not including hi; lo when hi <= lo.
  int Range(int lo, int hi);
  // A real number in the closed interval [lo, hi].
  float Range(float lo, float hi);
  uint32_t Next();

 private:
  uint64_t state_ = 0;
};

}  // namespace eng
