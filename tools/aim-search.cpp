// aim-search: finds, in the real scene, the release points that strike every board region,
// and checks each by throwing it. The test kit measures how far a thrown dart flies sideways
// and up from the throwing plane (one throw per kind of throw); every region's point is then
// its middle less that flight. Each point is thrown in a fresh scene and the region struck
// (read back from the game's own log line) compared with the aim.
//
//   build/native/tools/aim-search [SCENE [WxH]]    (default: practiceGame 800x1280)
//
// Exits with status 1 when a point strikes another region than its own.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "scripts/rules/hitTable.h"
#include "tests/harness.h"

int main(int argc, char** argv) {
  const std::string scene = argc > 1 ? argv[1] : "practiceGame";
  int w = 800, h = 1280;
  if (argc > 2 && std::sscanf(argv[2], "%dx%d", &w, &h) != 2) {
    std::fprintf(stderr, "usage: aim-search [SCENE [WxH]]\n");
    return 2;
  }
  // The mode and type that play the scene, so that the dart finds its controller.
  if (!test::SetFlagsFor(scene)) {
    std::fprintf(stderr, "aim-search: %s is no game's scene\n", scene.c_str());
    return 2;
  }

  test::Game g(w, h);
  g.Load(scene);
  g.Frame();
  const test::Aims aims = test::Aims::Measure(g);
  if (!aims.ok()) {
    std::fprintf(stderr, "aim-search: no dart could be thrown and landed in the scene %s\n", scene.c_str());
    return 1;
  }
  std::printf("# %s at %dx%d: plane z = %g; flight of darts 1, 2, 3: (%.3f, %.3f) (%.3f, %.3f) (%.3f, %.3f)\n",
              scene.c_str(), w, h, aims.planeZ(), aims.Flight(1).x, aims.Flight(1).y, aims.Flight(2).x,
              aims.Flight(2).y, aims.Flight(3).x, aims.Flight(3).y);
  std::printf("# region: plane point (world) -> finger (pixels from the top left) -> struck; finger for a third dart\n");

  int wrong = 0;
  for (const HitRow& r : HitTable()) {
    g.Load(scene);
    g.Frame();
    const eng::Vec3 p = aims.PlanePoint(r.name);
    const eng::Vec2 f = aims.Finger(g, r.name);
    g.log.clear();
    g.Throw(f);
    eng::Object* d = g.Find("dartClone1");
    g.Until([&] { return !d || (d->body() && d->body()->frozen()) || g.Logged("Miss"); }, 2);
    std::string struck = "nothing";
    for (const std::string& line : g.log)  // the x01 or the Cricket line of the region
      if (std::string region = test::RegionOfLine(line); !region.empty()) struck = region;
    wrong += struck != r.name;
    const eng::Vec2 f3 = aims.Finger(g, r.name, 3);
    std::printf("%-17s (%7.3f, %7.3f) -> (%6.1f, %6.1f) -> %s%s; (%6.1f, %6.1f)\n", r.name.c_str(), p.x, p.y, f.x, f.y,
                struck.c_str(), struck == r.name ? "" : "   <-- wrong", f3.x, f3.y);
  }
  std::printf("# %d of %zu regions struck as aimed\n", int(HitTable().size()) - wrong, HitTable().size());
  return wrong ? 1 : 0;
}
