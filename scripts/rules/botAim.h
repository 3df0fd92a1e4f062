// Where the bot places a dart: tables of rows whose x and y are drawn from the engine's seeded
// random source, in two kinds of draw ("from a to b" and "truncated from [a, b]") or fixed.
// The x01 and the Cricket bots each have their table; tools and tests list what a row can
// give, with its probability.
#pragma once

#include <cmath>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/random.h"

struct BotDraw {
  enum class Kind { Whole, Truncated, Fixed } kind = Kind::Fixed;
  float a = 0, b = 0;

  // A whole number from a to b, both included.
  static constexpr BotDraw From(int a, int b) { return {Kind::Whole, float(a), float(b)}; }
  // A real number drawn from [a, b] and cut toward zero.
  static constexpr BotDraw TruncatedFrom(float a, float b) { return {Kind::Truncated, a, b}; }
  static constexpr BotDraw Always(int v) { return {Kind::Fixed, float(v), float(v)}; }

  int operator()(eng::Random& random) const {
    switch (kind) {
      case Kind::Whole: return random.Range(int(a), int(b) + 1);
      case Kind::Truncated: return int(random.Range(a, b));  // int() cuts toward zero
      case Kind::Fixed: break;
    }
    return int(a);
  }

  // Every value the draw can give, with its probability.
  std::vector<std::pair<int, double>> Outcomes() const {
    std::vector<std::pair<int, double>> out;
    if (kind == Kind::Fixed) return {{int(a), 1.0}};
    if (kind == Kind::Whole) {
      for (int v = int(a); v <= int(b); ++v) out.push_back({v, 1.0 / (int(b) - int(a) + 1)});
      return out;
    }
    // Truncated: the share of [a, b] that cuts to each whole number.
    for (int v = int(std::floor(a)); v <= int(std::ceil(b)); ++v) {
      const double lo = v > 0 ? v : v - 1, hi = v >= 0 ? v + 1 : v;  // the values that cut to v
      const double share = (std::min<double>(hi, b) - std::max<double>(lo, a)) / (b - a);
      if (share > 0) out.push_back({v, share});
    }
    return out;
  }
};

// The placement point of a row: x drawn before y, at depth z.
inline eng::Vec3 BotPoint(const BotDraw& x, const BotDraw& y, float z, eng::Random& random) {
  const int px = x(random);
  const int py = y(random);
  return {float(px), float(py), z};
}

// A point a row can place at, with its probability.
struct BotPlacement {
  eng::Vec3 at;
  double weight;
};

// Every point a row can place at (x and y are drawn independently), with its probability.
inline std::vector<BotPlacement> BotPlacements(const BotDraw& x, const BotDraw& y, float z) {
  std::vector<BotPlacement> out;
  for (auto [px, wx] : x.Outcomes())
    for (auto [py, wy] : y.Outcomes()) out.push_back({{float(px), float(py), z}, wx * wy});
  return out;
}
