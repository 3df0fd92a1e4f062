// The checkout hint: the fewest darts to exactly zero, any region finishing.
#include <gtest/gtest.h>

#include <set>

#include "scripts/rules/checkout.h"
#include "scripts/rules/hitTable.h"

namespace {

TEST(Checkout, NamesTheFewestDartsHighestFirst) {
  const std::tuple<int32_t, int, const char*> cases[] = {
      {40, 3, "D20"},          {57, 3, "T19"},        {170, 3, "T20 T20 BULL"}, {50, 1, "BULL"},
      {25, 1, "OUTER BULL"},   {20, 1, "20"},          // a single before a double of 10
      {2, 3, "2"},             {36, 1, "D18"},         // a double before a treble of 12
      {100, 2, "T20 D20"},     {121, 3, "T20 T20 1"},  {61, 2, "T20 1"},
      {180, 3, "T20 T20 T20"}, {171, 3, "T20 T20 T17"}, {59, 1, ""},  // 59 takes two darts
      {179, 3, ""},            {181, 3, ""},           {0, 3, ""}, {-4, 3, ""}, {40, 0, ""},
  };
  for (auto [score, darts, hint] : cases) EXPECT_EQ(checkout::Hint(score, darts), hint) << score << " with " << darts;
}

// Against every way of throwing one, two or three darts: a hint exactly when some way finishes,
// with as few darts as the fewest way, adding up to the score, on real regions.
TEST(Checkout, AgreesWithEveryWayOfThrowingUpToThreeDarts) {
  std::set<int32_t> values;
  for (const HitRow& row : HitTable())
    if (!row.boundary && row.points > 0) values.insert(row.points);
  int fewest[502];  // 0: three darts cannot make it
  for (int& f : fewest) f = 0;
  const auto reach = [&](int32_t sum, int darts) {
    if (sum <= 501 && (!fewest[sum] || fewest[sum] > darts)) fewest[sum] = darts;
  };
  for (int32_t a : values) {
    reach(a, 1);
    for (int32_t b : values) {
      reach(a + b, 2);
      for (int32_t c : values) reach(a + b + c, 3);
    }
  }
  for (int32_t score = 1; score <= 501; ++score)
    for (int darts = 1; darts <= 3; ++darts) {
      const auto way = checkout::Finish(score, darts);
      const bool reachable = fewest[score] && fewest[score] <= darts;
      ASSERT_EQ(!way.empty(), reachable) << score << " with " << darts;
      if (!reachable) continue;
      EXPECT_EQ(int(way.size()), fewest[score]) << score;
      int32_t sum = 0;
      for (const HitRow* r : way) {
        ASSERT_NE(FindHitRow(r->name), nullptr);
        EXPECT_FALSE(r->boundary);
        sum += r->points;
      }
      EXPECT_EQ(sum, score) << score << " with " << darts;
      EXPECT_FALSE(checkout::Hint(score, darts).empty());
    }
}

}  // namespace
