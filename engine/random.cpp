/*
 * Turns a seed into a repeatable number stream: both ranges scale draws of Next(), which advances
 * the state Seed() sets.
 */
#include "engine/random.h"

namespace eng {

// splitmix64 to spread the seed, then PCG32 (XSH RR) for the stream.
void Random::Seed(uint64_t seed) {
  uint64_t z = seed + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  state_ = z ^ (z >> 31);
}

uint32_t Random::Next() {
  const uint64_t old = state_;
  state_ = old * 6364136223846793005ull + 1442695040888963407ull;
  const uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
  const uint32_t rot = uint32_t(old >> 59u);
  // When rot is 0 the mask makes the left shift 0, as 32 would be undefined.
  return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

int Random::Range(int lo, int hi) {
  // Returns without a draw, so the stream does not advance.
  if (hi <= lo) return lo;
  const uint64_t span = uint64_t(int64_t(hi) - int64_t(lo));
  // Keeps the product's high word: draw 0x80000000 with span 6 gives lo + 3.
  return int(int64_t(lo) + int64_t((uint64_t(Next()) * span) >> 32));
}

float Random::Range(float lo, float hi) {
  const double u = double(Next()) / 4294967295.0;  // [0, 1], both ends included
  return float(double(lo) + (double(hi) - double(lo)) * u);
}

}  // namespace eng
