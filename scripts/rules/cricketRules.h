// The rules of Cricket as plain functions over plain values: the seven targets, the marks a
// side holds on them, the win and the mark board's symbols.
//
// A side that has at least three marks on each of 20, 19, 18, 17, 16, 15 and the bull has won,
// whatever the other side holds. Marks are never lost and have no cap.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace cricket {

// The targets in the order the mark board shows them and the bot goes for them; 25 is the bull.
inline constexpr std::array<int, 7> kTargets = {20, 19, 18, 17, 16, 15, 25};

// One side's marks on the seven targets, in the order of kTargets.
using Marks = std::array<int32_t, 7>;

constexpr bool Closed(int32_t marks) { return marks > 2; }

constexpr bool HasWon(const Marks& m) {
  for (int32_t x : m)
    if (!Closed(x)) return false;
  return true;
}

// The first target of kTargets that the side has not closed, 0 when all are closed.
constexpr int FirstOpen(const Marks& m) {
  for (size_t i = 0; i < m.size(); ++i)
    if (!Closed(m[i])) return kTargets[i];
  return 0;
}

// The mark board's symbol for a count: 0, 1, 2, or 3 for three or more.
constexpr int Symbol(int32_t marks) { return marks <= 0 ? 0 : marks >= 3 ? 3 : marks; }

// The counter of side 1 or 2 for a target (20..15, 25 the bull) of a Cricket controller, by
// its field names `p1_20` ... `p2_B`; null for any other target.
template <class C>
int32_t* Counter(C& c, int side, int target) {
  const bool one = side == 1;
  switch (target) {
    case 20: return one ? &c.p1_20 : &c.p2_20;
    case 19: return one ? &c.p1_19 : &c.p2_19;
    case 18: return one ? &c.p1_18 : &c.p2_18;
    case 17: return one ? &c.p1_17 : &c.p2_17;
    case 16: return one ? &c.p1_16 : &c.p2_16;
    case 15: return one ? &c.p1_15 : &c.p2_15;
    case 25: return one ? &c.p1_B : &c.p2_B;
    default: return nullptr;
  }
}

// A side's seven counters as Marks.
template <class C>
Marks MarksOf(C& c, int side) {
  Marks m{};
  for (size_t i = 0; i < kTargets.size(); ++i) m[i] = *Counter(c, side, kTargets[i]);
  return m;
}

}  // namespace cricket
