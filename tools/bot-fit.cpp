// bot-fit: where the board of the x01 scene against the bot must stand so that the bot's
// placement table lands where its rows aim: 261 to 301 in the 20 sector (any ring) at least
// 95 % of the time, 3 to 10 in the 3 sector always, 2 or less in the 1 sector at least 80 %.
//
// The table's rows stay as they are; the scene moves. A dart placed at (x, y, -10) and thrown
// flies the same path from every such point, shifted, so one real throw tells the flight; the
// tool then tries board shifts (the board with the camera and all the player sees, sideways and
// up only, so the player's screen and throws do not change), keeps the one that meets the aims
// with the widest margin, and finally throws every point that every row can draw in the real
// scene at that shift and at the shift the game has now (kBotBoardShift), weighted by the
// row's probabilities, and prints where each row lands.
//
//   build/native/tools/bot-fit            search, verify, print the table and the constant
//   build/native/tools/bot-fit --check    only verify the game's kBotBoardShift
//
// Exits with status 1 when the game's shift misses an aim.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "scenes/board.h"
#include "scenes/stage.h"
#include "scripts/pVbScript.h"
#include "tests/harness.h"

namespace {

struct Aim {
  int row;      // index in pVbScript::kAI
  int sector;   // the sector its darts must reach
  double share; // at least this share of them
};
const Aim kAims[] = {{1, 20, 0.95}, {6, 3, 1.0}, {7, 1, 0.80}};

struct Point {
  eng::Vec3 at;
  double weight;
};

// Every point a row can place at, with its probability (x and y are drawn independently).
std::vector<Point> PointsOf(const pVbScript::AIRow& row) {
  std::vector<Point> out;
  for (auto [x, px] : row.x.Outcomes())
    for (auto [y, py] : row.y.Outcomes()) out.push_back({{float(x), float(y), pVbScript::kPlacementZ}, px * py});
  return out;
}

std::string Band(const pVbScript::AIRow& row) {
  if (row.to == pVbScript::kAny) return std::to_string(row.from) + " or more";
  if (row.from == -pVbScript::kAny) return std::to_string(row.to) + " or less";
  return std::to_string(row.from) + " to " + std::to_string(row.to);
}

// How far a point of the face (metres) lies inside its sector's number rings: the distance to
// the sector's side lines, the outer bull and the outside of the double ring.
double Clearance(glm::vec2 p) {
  const double r = std::hypot(p.x, p.y);
  double a = std::atan2(p.x, p.y) * 180 / M_PI;
  if (a < 0) a += 360;
  const double off = std::fmod(a + 9, 18.0);  // 0 .. 18 within the sector
  const double side = std::min(off, 18 - off) * M_PI / 180;
  return std::min({r * std::sin(side), game::kDoubleOuter - r, r - game::kOuterBullRadius});
}

struct Fit {
  eng::Vec2 shift;
  double shares[3];
  double clearance;
};

// Where each aim row lands by the measured flight, for a board shifted by `shift`.
Fit Predict(eng::Vec2 shift, eng::Vec2 flight, eng::Vec3 boardAtZero) {
  Fit f{shift, {0, 0, 0}, 1e9};
  for (int i = 0; i < 3; ++i)
    for (const Point& p : PointsOf(pVbScript::kAI[kAims[i].row])) {
      const glm::vec2 face = (eng::Vec2(p.at) + flight - shift - eng::Vec2(boardAtZero)) / game::kBoardScale;
      if (test::SectorOf(game::RegionAt(face)) != kAims[i].sector) continue;
      f.shares[i] += p.weight;
      f.clearance = std::min(f.clearance, Clearance(face));
    }
  return f;
}

bool Meets(const double shares[3]) {
  for (int i = 0; i < 3; ++i)
    if (shares[i] < kAims[i].share - 1e-9) return false;
  return true;
}

test::Game* g = nullptr;

void LoadAt(eng::Vec2 shift) {
  g->engine.Register("botFit", [shift](eng::Scene& s) { game::BuildPvBAt(s, shift); });
  g->Load("botFit");
  g->Frame();
}

// Throws every point of every row, each in a fresh scene; prints the table; the aims' shares.
std::vector<double> Verify(eng::Vec2 shift, bool print) {
  std::vector<double> aimShares(3, 0);
  if (print) std::printf("\n| score2 | where its darts land (share) |\n|---|---|\n");
  for (size_t r = 0; r < std::size(pVbScript::kAI); ++r) {
    std::map<std::string, double> bySector;
    for (const Point& p : PointsOf(pVbScript::kAI[r])) {
      LoadAt(shift);
      const std::string region = test::ThrowLikeTheBot<pVbScript>(*g, p.at);
      const int sector = test::SectorOf(region);
      const std::string where = sector ? std::to_string(sector) + " sector"
                                : region.empty() ? "stuck" : region == "Numbers_No_Score" ? "boundary" : region;
      bySector[where] += p.weight;
      for (int i = 0; i < 3; ++i)
        if (size_t(kAims[i].row) == r && sector == kAims[i].sector) aimShares[size_t(i)] += p.weight;
    }
    if (!print) continue;
    std::vector<std::pair<double, std::string>> sorted;
    for (auto& [k, v] : bySector) sorted.push_back({v, k});
    std::sort(sorted.rbegin(), sorted.rend());
    std::string cells;
    for (auto& [v, k] : sorted) cells += (cells.empty() ? "" : ", ") + k + " " + std::to_string(int(std::lround(v * 100))) + " %";
    std::printf("| %s | %s |\n", Band(pVbScript::kAI[r]).c_str(), cells.c_str());
  }
  return aimShares;
}

}  // namespace

int main(int argc, char** argv) {
  const bool checkOnly = argc > 1 && std::strcmp(argv[1], "--check") == 0;
  test::SetFlags({.pvb = true, .is301 = true});
  test::Game game(800, 1280);
  g = &game;

  bool ok = true;
  if (!checkOnly) {
    // The flight of a bot dart, from one real throw.
    LoadAt({0, 0});
    const eng::Vec3 boardAtZero = game.Find("board")->position();
    const eng::Vec3 from(0, 0, pVbScript::kPlacementZ);
    pVbScript& c = game.Get<pVbScript>();
    eng::Object& d = game.scene().Instantiate(c.dart2, "flight", from, pVbScript::kPickUpEuler);
    game.Frame();
    pVbScript::Launch(d, pVbScript::kImpulse);
    if (!game.Until([&] { return d.body()->frozen(); }, 2)) {
      std::fprintf(stderr, "bot-fit: the bot's dart from (0, 0, -10) did not land on the board\n");
      return 1;
    }
    const eng::Vec2 flight = eng::Vec2(d.position()) - eng::Vec2(from);
    std::printf("flight of a bot dart from z = -10: (%.4f, %.4f)\n", flight.x, flight.y);

    Fit best{{0, 0}, {0, 0, 0}, -1};
    double bestScore = -1e9;
    for (float x = -4; x <= 4; x += 0.02f)
      for (float y = -8; y <= 4; y += 0.02f) {
        const Fit f = Predict({x, y}, flight, boardAtZero);
        if (!Meets(f.shares)) continue;
        const double score = (f.shares[0] + f.shares[1] + f.shares[2]) * 10 + f.clearance * 100;
        if (score > bestScore) bestScore = score, best = f;
      }
    if (bestScore < -1e8) {
      std::printf("no board shift meets the aims: the table's numbers would have to be fitted instead\n");
      return 1;
    }
    std::printf("best shift (%.2f, %.2f): predicted shares %.0f %%, %.0f %%, %.0f %%; margin %.1f mm\n", best.shift.x,
                best.shift.y, best.shares[0] * 100, best.shares[1] * 100, best.shares[2] * 100, best.clearance * 1000);
    const std::vector<double> real = Verify(best.shift, true);
    std::printf("\nthrown at that shift: %.0f %%, %.0f %%, %.0f %%\n", real[0] * 100, real[1] * 100, real[2] * 100);
    std::printf("\nin scenes/stage.h:\ninline constexpr eng::Vec2 kBotBoardShift{%.2ff, %.2ff};\n", best.shift.x, best.shift.y);
  }

  std::printf("\nthe game's kBotBoardShift (%.2f, %.2f):\n", game::kBotBoardShift.x, game::kBotBoardShift.y);
  const std::vector<double> now = Verify(game::kBotBoardShift, true);
  for (int i = 0; i < 3; ++i) {
    const bool met = now[size_t(i)] >= kAims[i].share - 1e-9;
    ok &= met;
    std::printf("%s in the %d sector: %.0f %% (aim %.0f %%)%s\n", Band(pVbScript::kAI[kAims[i].row]).c_str(),
                kAims[i].sector, now[size_t(i)] * 100, kAims[i].share * 100, met ? "" : "   <-- missed");
  }
  return ok ? 0 : 1;
}
