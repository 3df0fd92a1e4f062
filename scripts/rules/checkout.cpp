#include "scripts/rules/checkout.h"

#include <algorithm>
#include <array>

#include "scripts/controllers/dartCallouts.h"
#include "scripts/rules/hitTable.h"

namespace checkout {

namespace {

constexpr int32_t kMost = 180;  // three darts in the treble 20

// A ring's width to aim at: a single, then a double, then a treble.
int Narrowness(const HitRow& row) {
  if (row.name[0] == 'T') return 2;
  if (row.name[0] == 'D') return 1;
  return 0;
}

// Every scoring region, in the order a finish tries them.
const std::vector<const HitRow*>& Regions() {
  static const std::vector<const HitRow*> regions = [] {
    std::vector<const HitRow*> all;
    for (const HitRow& row : HitTable())
      if (!row.boundary && row.points > 0) all.push_back(&row);
    std::stable_sort(all.begin(), all.end(), [](const HitRow* a, const HitRow* b) {
      return a->points != b->points ? a->points > b->points : Narrowness(*a) < Narrowness(*b);
    });
    return all;
  }();
  return regions;
}

// fewest[s]: the fewest darts (1 to 3) whose points make s, 0 when three cannot.
const std::array<int, kMost + 1>& Fewest() {
  static const std::array<int, kMost + 1> fewest = [] {
    std::array<int, kMost + 1> f{};
    for (int darts = 1; darts <= 3; ++darts)
      for (int32_t s = 1; s <= kMost; ++s) {
        if (f[size_t(s)]) continue;
        for (const HitRow* r : Regions()) {
          const int32_t rest = s - r->points;
          if (rest == 0 || (rest > 0 && f[size_t(rest)] && f[size_t(rest)] < darts)) {
            f[size_t(s)] = darts;
            break;
          }
        }
      }
    return f;
  }();
  return fewest;
}

}  // namespace

std::vector<const HitRow*> Finish(int32_t score, int darts) {
  if (score < 1 || score > kMost || darts < 1) return {};
  int n = Fewest()[size_t(score)];
  if (!n || n > darts) return {};
  // The first dart is the highest after which the rest can be finished with one dart fewer.
  std::vector<const HitRow*> way;
  for (int32_t left = score; n > 0; --n)
    for (const HitRow* r : Regions()) {
      const int32_t rest = left - r->points;
      if (rest == 0 ? n == 1 : rest > 0 && Fewest()[size_t(rest)] && Fewest()[size_t(rest)] <= n - 1) {
        way.push_back(r);
        left = rest;
        break;
      }
    }
  return way;
}

std::string Hint(int32_t score, int darts) {
  std::string hint;
  for (const HitRow* r : Finish(score, darts)) hint += (hint.empty() ? "" : " ") + dartCallouts::ShortCallOf(*r);
  return hint;
}

}  // namespace checkout
