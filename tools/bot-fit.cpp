// bot-fit: where the board of a scene against the bot must stand so that the bot's placement
// table lands where its rows aim. Two tables:
//
//   x01      (scene "pVb", kBotBoardShift): 261 to 301 in the 20 sector (any ring) at least
//            95 % of the time, 3 to 10 in the 3 sector always, 2 or less in the 1 sector at
//            least 80 %.
//   cricket  (scene "cricVbot", kCricketBotBoardShift): every row on its own target (20, 19,
//            18, 17, 16, 15 in any ring, the bull inner or outer) at least 65 % of the time.
//
// The table's rows stay as they are; the scene moves. A dart placed at (x, y, -10) and thrown
// flies the same path from every such point, shifted, so one real throw tells the flight; the
// tool then tries board shifts (the board with the camera and all the player sees, sideways and
// up only, so the player's screen and throws do not change), keeps the one that meets the aims
// with the widest margin (or, when none does, the one whose worst row is best), and finally
// throws every point that every row can draw in the real scene at that shift and at the shift
// the game has now, weighted by the row's probabilities, and prints where each row lands: by
// sector (the bull, the boundary) and by region ("T20", "OuterBull").
//
//   build/native/tools/bot-fit [x01|cricket]            search, verify, print the table and the constant
//   build/native/tools/bot-fit [x01|cricket] --check    only verify the game's shift
//
// Exits with status 1 when the game's shift misses an aim.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "scenes/board.h"
#include "scenes/stage.h"
#include "scripts/controllers/crickVbotScript.h"
#include "scripts/controllers/pVbScript.h"
#include "tests/harness.h"

namespace {

// A row of a table: its name in the printout and the points it can draw.
struct Row {
  std::string name;
  std::vector<BotPlacement> points;
};

// What a row must reach: a sector (any ring), or 25 for the bull (inner or outer).
struct Aim {
  size_t row;
  int target;
  double share;  // at least this share of its darts
};

bool Reaches(const std::string& region, int target) {
  if (target == 25) return region == "Inner Bull" || region == "OuterBull";
  return test::SectorOf(region) == target;
}

// How far a point of the face (metres) lies inside its target: for a sector, the distance to
// its side lines, the outer bull and the outside of the double ring; for the bull, to its edge.
double Clearance(glm::vec2 p, int target) {
  const double r = std::hypot(p.x, p.y);
  if (target == 25) return game::kOuterBullRadius - r;
  double a = std::atan2(p.x, p.y) * 180 / M_PI;
  if (a < 0) a += 360;
  const double off = std::fmod(a + 9, 18.0);  // 0 .. 18 within the sector
  const double side = std::min(off, 18 - off) * M_PI / 180;
  return std::min({r * std::sin(side), game::kDoubleOuter - r, r - game::kOuterBullRadius});
}

// One table against its scene.
struct Table {
  const char* name;
  test::Mode mode;
  std::vector<Row> rows;
  std::vector<Aim> aims;
  void (*buildAt)(eng::Scene&, eng::Vec2);
  eng::Vec2 gameShift;
  const char* constant;  // its name in scenes/stage.h
  std::string (*throwLikeTheBot)(test::Game&, eng::Vec3);
  eng::Vec2 (*flight)(test::Game&);  // of a bot dart thrown from (0, 0, -10); NaN if it did not land
  eng::Vec2 searchFrom, searchTo;
  // How good a shift that meets every aim is: the higher the better.
  double (*score)(double worstShare, double shareSum, double clearanceMetres);
  // A point counts for its row only when it lands at least this far (metres of the board) inside
  // the row's target, so that the chosen shift does not rest on points that graze a wire.
  double inside = 0;
};

// x01: the aims met with the widest margin.
double WidestMargin(double, double sum, double clearance) { return sum * 10 + clearance * 100; }
// Cricket: the weakest row as strong as it can be, then all rows.
double StrongestWeakestRow(double worst, double sum, double) { return worst * 100 + sum; }

template <class C>
eng::Vec2 FlightOf(test::Game& game) {
  const eng::Vec3 from(0, 0, C::kPlacementZ);
  C& c = game.Get<C>();
  eng::Object& d = game.scene().Instantiate(c.dart2, "flight", from, C::kPickUpEuler);
  game.Frame();
  C::Launch(d, C::kImpulse);
  if (!game.Until([&] { return d.body()->frozen(); }, 2)) return eng::Vec2(NAN);
  return eng::Vec2(d.position()) - eng::Vec2(from);
}

std::string Band(const pVbScript::AIRow& row) {
  if (row.to == pVbScript::kAny) return std::to_string(row.from) + " or more";
  if (row.from == -pVbScript::kAny) return std::to_string(row.to) + " or less";
  return std::to_string(row.from) + " to " + std::to_string(row.to);
}

Table X01() {
  Table t{"x01", {.pvb = true, .is301 = true}, {}, {{1, 20, 0.95}, {6, 3, 1.0}, {7, 1, 0.80}},
          game::BuildPvBAt, game::kBotBoardShift, "kBotBoardShift", test::ThrowLikeTheBot<pVbScript>,
          FlightOf<pVbScript>, {-4, -8}, {4, 4}, WidestMargin};
  for (const pVbScript::AIRow& r : pVbScript::kAI)
    t.rows.push_back({"score2 " + Band(r), BotPlacements(r.x, r.y, pVbScript::kPlacementZ)});
  return t;
}

Table Cricket() {
  Table t{"cricket", {.pvb = true, .cricket = true}, {}, {}, game::BuildCricVbotAt, game::kCricketBotBoardShift,
          "kCricketBotBoardShift", test::ThrowLikeTheBot<crickVbotScript>, FlightOf<crickVbotScript>,
          {-3, -6}, {7, 4}, StrongestWeakestRow, 0.0005};
  for (const crickVbotScript::AIRow& r : crickVbotScript::kAI) {
    if (r.target == 0) continue;  // after the bot has won
    t.aims.push_back({t.rows.size(), r.target, 0.65});
    t.rows.push_back({"p2_" + (r.target == 25 ? std::string("B") : std::to_string(r.target)) + " < 3", BotPlacements(r.x, r.y, r.z)});
  }
  return t;
}

std::string TargetName(int target) { return target == 25 ? "bull" : std::to_string(target) + " sector"; }

struct Fit {
  eng::Vec2 shift;
  std::vector<double> shares;
  double clearance = 1e9;
};

// Where each aimed row lands by the measured flight, for a board shifted by `shift`.
Fit Predict(const Table& t, eng::Vec2 shift, eng::Vec2 flight, eng::Vec3 boardAtZero) {
  Fit f{shift, std::vector<double>(t.aims.size(), 0)};
  for (size_t i = 0; i < t.aims.size(); ++i)
    for (const BotPlacement& p : t.rows[t.aims[i].row].points) {
      const glm::vec2 face = (eng::Vec2(p.at) + flight - shift - eng::Vec2(boardAtZero)) / game::kBoardScale;
      if (!Reaches(game::RegionAt(face), t.aims[i].target) || Clearance(face, t.aims[i].target) < t.inside) continue;
      f.shares[i] += p.weight;
      f.clearance = std::min(f.clearance, Clearance(face, t.aims[i].target));
    }
  return f;
}

bool Meets(const Table& t, const std::vector<double>& shares) {
  for (size_t i = 0; i < t.aims.size(); ++i)
    if (shares[i] < t.aims[i].share - 1e-9) return false;
  return true;
}

test::Game* g = nullptr;

void LoadAt(const Table& t, eng::Vec2 shift) {
  auto build = t.buildAt;
  g->engine.Register("botFit", [build, shift](eng::Scene& s) { build(s, shift); });
  g->Load("botFit");
  g->Frame();
}

// Throws every point of every row, each in a fresh scene; prints the table; the aims' shares.
std::vector<double> Verify(const Table& t, eng::Vec2 shift) {
  std::vector<double> aimShares(t.aims.size(), 0);
  std::printf("\n| row | where its darts land (share) | by region (share) |\n|---|---|---|\n");
  // "20 sector 42 %, 5 sector 17 %": the most first.
  auto cells = [](const std::map<std::string, double>& shares) {
    std::vector<std::pair<double, std::string>> sorted;
    for (auto& [k, v] : shares) sorted.push_back({v, k});
    std::sort(sorted.rbegin(), sorted.rend());
    std::string out;
    for (auto& [v, k] : sorted) out += (out.empty() ? "" : ", ") + k + " " + std::to_string(int(std::lround(v * 100))) + " %";
    return out;
  };
  for (size_t r = 0; r < t.rows.size(); ++r) {
    std::map<std::string, double> where, regions;
    for (const BotPlacement& p : t.rows[r].points) {
      LoadAt(t, shift);
      const std::string region = t.throwLikeTheBot(*g, p.at);
      const int sector = test::SectorOf(region);
      where[sector                                       ? std::to_string(sector) + " sector"
            : region.empty()                             ? "stuck"
            : region == "Numbers_No_Score"               ? "boundary"
            : region == "Inner Bull" || region == "OuterBull" ? "bull"
                                                         : region] += p.weight;
      regions[region.empty() ? "stuck" : region] += p.weight;
      for (size_t i = 0; i < t.aims.size(); ++i)
        if (t.aims[i].row == r && Reaches(region, t.aims[i].target)) aimShares[i] += p.weight;
    }
    std::printf("| %s | %s | %s |\n", t.rows[r].name.c_str(), cells(where).c_str(), cells(regions).c_str());
  }
  return aimShares;
}

}  // namespace

int main(int argc, char** argv) {
  bool checkOnly = false;
  std::string which = "x01";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--check") == 0)
      checkOnly = true;
    else
      which = argv[i];
  }
  if (which != "x01" && which != "cricket") {
    std::fprintf(stderr, "usage: bot-fit [x01|cricket] [--check]\n");
    return 2;
  }
  const Table t = which == "x01" ? X01() : Cricket();
  test::SetFlags(t.mode);
  test::Game game(800, 1280);
  g = &game;

  if (!checkOnly) {
    LoadAt(t, {0, 0});
    const eng::Vec3 boardAtZero = game.Find("board")->position();
    const eng::Vec2 flight = t.flight(game);
    if (std::isnan(flight.x)) {
      std::fprintf(stderr, "bot-fit: the bot's dart from (0, 0, -10) did not land on the board\n");
      return 1;
    }
    std::printf("flight of a bot dart from z = -10: (%.4f, %.4f)\n", flight.x, flight.y);

    // The best shift that meets every aim (widest margin); failing that, the best worst row.
    Fit best, bestWorst;
    double bestScore = -1e9, bestWorstShare = -1;
    for (float x = t.searchFrom.x; x <= t.searchTo.x; x += 0.02f)
      for (float y = t.searchFrom.y; y <= t.searchTo.y; y += 0.02f) {
        const Fit f = Predict(t, {x, y}, flight, boardAtZero);
        double sum = 0, worst = 1;
        for (double s : f.shares) sum += s, worst = std::min(worst, s);

        if (worst > bestWorstShare + 1e-9) bestWorstShare = worst, bestWorst = f;
        if (!Meets(t, f.shares)) continue;
        const double score = t.score(worst, sum, f.clearance);
        if (score > bestScore) bestScore = score, best = f;
      }
    const bool found = bestScore > -1e8;
    if (!found) {
      std::printf("no board shift meets the aims (best worst row %.0f %%): the table's numbers would have to be fitted instead\n",
                  bestWorstShare * 100);
      best = bestWorst;
    }
    std::printf("%s shift (%.2f, %.2f): predicted shares", found ? "best" : "closest", best.shift.x, best.shift.y);
    for (double s : best.shares) std::printf(" %.0f %%", s * 100);
    if (found) std::printf("; margin %.1f mm", best.clearance * 1000);
    if (t.inside > 0) std::printf(" (counting only darts %.1f mm or more inside their target)", t.inside * 1000);
    std::printf("\n");
    const std::vector<double> real = Verify(t, best.shift);
    std::printf("\nthrown at that shift:");
    for (double s : real) std::printf(" %.0f %%", s * 100);
    std::printf("\n\nin scenes/stage.h:\ninline constexpr eng::Vec2 %s{%.2ff, %.2ff};\n", t.constant, best.shift.x,
                best.shift.y);
  }

  std::printf("\nthe game's %s (%.2f, %.2f):\n", t.constant, t.gameShift.x, t.gameShift.y);
  const std::vector<double> now = Verify(t, t.gameShift);
  bool ok = true;
  for (size_t i = 0; i < t.aims.size(); ++i) {
    const bool met = now[i] >= t.aims[i].share - 1e-9;
    ok &= met;
    std::printf("%s on the %s: %.0f %% (aim %.0f %%)%s\n", t.rows[t.aims[i].row].name.c_str(),
                TargetName(t.aims[i].target).c_str(), now[i] * 100, t.aims[i].share * 100, met ? "" : "   <-- missed");
  }
  return ok ? 0 : 1;
}
