// What a bot's placement table gives over many draws: the share of each whole value of x and
// of y, to hold against the rates its rows are written with.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/math.h"

namespace test {

using Rates = std::map<int, double>;

// Every whole number from a to b, equally often.
inline Rates Uniform(int a, int b) {
  Rates r;
  for (int v = a; v <= b; ++v) r[v] = 1.0 / (b - a + 1);
  return r;
}

struct Placements {
  Rates x, y;
  std::map<float, int> z;  // how often each depth came
};

// `draws` placements from `ai`.
inline Placements Draw(const std::function<eng::Vec3()>& ai, int draws = 30000) {
  Placements p;
  for (int i = 0; i < draws; ++i) {
    const eng::Vec3 at = ai();
    p.x[int(at.x)] += 1.0 / draws;
    p.y[int(at.y)] += 1.0 / draws;
    p.z[at.z] += 1;
  }
  return p;
}

// The values drawn are those wanted, at their rates within `tolerance`.
inline void ExpectRates(const Rates& got, const Rates& want, const std::string& what, double tolerance = 0.015) {
  for (auto [v, share] : got) EXPECT_TRUE(want.count(v)) << what << " gave " << v;
  for (auto [v, share] : want) EXPECT_NEAR(got.count(v) ? got.at(v) : 0.0, share, tolerance) << what << " value " << v;
}

}  // namespace test
