// The board's regions (names, tiling, polar lookup), its colliders and its meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"
#include "scenes/board.h"
#include "scenes/stage.h"

namespace {

using game::BoardRegions;
using game::RegionAt;
using glm::vec2;

constexpr double kPi = 3.14159265358979323846;

// A point of the face at a radius (mm) and an angle clockwise from straight up (degrees).
vec2 Polar(double mm, double deg) {
  double a = deg * kPi / 180;
  return {float(mm * 1e-3 * std::sin(a)), float(mm * 1e-3 * std::cos(a))};
}

std::vector<std::string> HitTableNames() {
  std::vector<std::string> names;
  for (int n = 1; n <= 20; ++n)
    for (const char* prefix : {"", "D", "T"}) names.push_back(prefix + std::to_string(n));
  names.insert(names.end(), {"Inner Bull", "OuterBull", "Numbers_No_Score"});
  return names;
}

double Cross(vec2 a, vec2 b, vec2 c) {  // (b - a) x (c - a), in double
  return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

// Smallest signed distance from p to the edges of a counter-clockwise polygon: positive inside.
double Inside(const std::vector<vec2>& poly, vec2 p) {
  double d = 1e9;
  for (size_t k = 0; k < poly.size(); ++k) {
    vec2 a = poly[k], b = poly[(k + 1) % poly.size()];
    d = std::min(d, Cross(a, b, p) / std::hypot(double(b.x) - a.x, double(b.y) - a.y));
  }
  return d;
}

struct Piece {
  const std::vector<vec2>* poly;
  const std::string* name;
};

// All pieces, bucketed by their bounding boxes on a 5 mm grid over the board.
class PieceIndex {
 public:
  static constexpr double kCell = 0.005, kHalf = 0.23;
  static constexpr int kCells = int(2 * kHalf / kCell) + 1;

  PieceIndex() : cells_(kCells * kCells) {
    for (const auto& region : BoardRegions())
      for (const auto& poly : region.pieces) {
        vec2 lo(1e9f), hi(-1e9f);
        for (vec2 v : poly) lo = glm::min(lo, v), hi = glm::max(hi, v);
        for (int j = Cell(lo.y); j <= Cell(hi.y); ++j)
          for (int i = Cell(lo.x); i <= Cell(hi.x); ++i) cells_[j * kCells + i].push_back({&poly, &region.name});
      }
  }
  // The pieces whose edges leave p at least `margin` inside (negative margin: on or near them).
  std::vector<Piece> Containing(vec2 p, double margin) const {
    std::vector<Piece> out;
    for (const Piece& piece : cells_[Cell(p.y) * kCells + Cell(p.x)])
      if (Inside(*piece.poly, p) >= margin) out.push_back(piece);
    return out;
  }

 private:
  static int Cell(double v) { return std::clamp(int((v + kHalf) / kCell), 0, kCells - 1); }
  std::vector<std::vector<Piece>> cells_;
};

// Within `tol` metres of a ring border or of a radial wire line between the bull and the doubles.
bool NearBorder(vec2 p, double tol) {
  double r = std::hypot(double(p.x), double(p.y));
  for (double ring : {6.35e-3, 15.9e-3, 99e-3, 107e-3, 162e-3, 170e-3, 225e-3})
    if (std::abs(r - ring) < tol) return true;
  if (r < 15.9e-3 - tol || r > 170e-3 + tol) return false;
  double a = std::atan2(double(p.x), double(p.y)) * 180 / kPi;
  double border = -9 + 18 * std::round((a + 9) / 18);
  return r * std::abs(std::sin((a - border) * kPi / 180)) < tol;
}

TEST(BoardRegions, FollowTheHitTable) {
  const auto& regions = BoardRegions();
  auto names = HitTableNames();
  ASSERT_EQ(regions.size(), 63u);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(regions[i].name, names[i]) << "row " << i;
    EXPECT_FALSE(regions[i].pieces.empty()) << names[i];
  }
}

TEST(BoardRegions, PiecesAreConvexCounterClockwiseAndShareTheirEdgesExactly) {
  // Every edge a->b of a piece either lies on the rim of the board or is the edge b->a of
  // exactly one other piece, with the same floats: then the tiling has no cracks, however
  // thin, for a dart's point to slip through.
  auto bits = [](vec2 v) {
    uint32_t x, y;
    std::memcpy(&x, &v.x, 4);
    std::memcpy(&y, &v.y, 4);
    return std::pair(x, y);
  };
  std::map<std::pair<std::pair<uint32_t, uint32_t>, std::pair<uint32_t, uint32_t>>, int> edges;
  for (const auto& region : BoardRegions())
    for (const auto& poly : region.pieces) {
      ASSERT_GE(poly.size(), 3u) << region.name;
      for (size_t k = 0; k < poly.size(); ++k) {
        vec2 a = poly[k], b = poly[(k + 1) % poly.size()], c = poly[(k + 2) % poly.size()];
        EXPECT_GT(Cross(a, b, c), 0) << region.name << " turns the wrong way at vertex " << k + 1;
        ++edges[{bits(a), bits(b)}];
      }
    }
  for (auto& [edge, count] : edges) {
    EXPECT_EQ(count, 1) << "an edge is used twice in the same direction: overlapping pieces";
    auto reverse = edges.find({edge.second, edge.first});
    bool twin = reverse != edges.end() && reverse->second == 1;
    vec2 a, b;
    std::memcpy(&a.x, &edge.first.first, 4), std::memcpy(&a.y, &edge.first.second, 4);
    std::memcpy(&b.x, &edge.second.first, 4), std::memcpy(&b.y, &edge.second.second, 4);
    bool rim = std::abs(glm::length(a) - 0.225f) < 1e-6f && std::abs(glm::length(b) - 0.225f) < 1e-6f;
    EXPECT_TRUE(twin != rim) << "edge (" << a.x << ", " << a.y << ")-(" << b.x << ", " << b.y
                             << ") has " << (twin ? "a twin on the rim" : "no twin");
  }
}

TEST(BoardRegions, TileTheDiscAndAgreeWithThePolarRules) {
  const PieceIndex index;
  int gaps = 0, overlaps = 0, wrong = 0, outside = 0;
  std::string example;
  const double step = 0.0005;
  for (int j = -460; j <= 460; ++j)
    for (int i = -460; i <= 460; ++i) {
      vec2 p{float(i * step), float(j * step)};
      double r = glm::length(p);
      auto touching = index.Containing(p, -1e-7);  // on or inside
      if (r > 0.2252) {
        outside += !touching.empty();
        continue;
      }
      if (r > 0.2249) continue;  // between the chords of the rim and the true circle
      if (touching.empty()) {
        if (!gaps++) example = "gap at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
        continue;
      }
      overlaps += index.Containing(p, 1e-7).size() > 1;  // strictly inside two pieces
      if (NearBorder(p, 0.00025)) continue;
      for (const Piece& piece : touching)
        if (*piece.name != RegionAt(p) && !wrong++)
          example = *piece.name + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                    ") where the polar rules give " + RegionAt(p);
    }
  EXPECT_EQ(gaps, 0) << example;
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(wrong, 0) << example;
  EXPECT_EQ(outside, 0) << "pieces reach beyond the board";
}

TEST(BoardRegions, NamedPointsOfTheBoard) {
  const PieceIndex index;
  const std::tuple<double, double, const char*> cases[] = {
      {103, 0, "T20"},    {166, 0, "D20"},       {60, 0, "20"},          {103, 90, "T6"},
      {166, 180, "D3"},   {60, 270, "11"},       {103, 18, "T1"},        {130, 342, "5"},
      {3, 40, "Inner Bull"}, {10, 200, "OuterBull"}, {200, 123, "Numbers_No_Score"},
      {230, 0, ""},       {140, 8.5, "20"},      {140, 9.5, "1"},
  };
  for (auto [mm, deg, name] : cases) {
    vec2 p = Polar(mm, deg);
    EXPECT_EQ(RegionAt(p), name) << mm << " mm at " << deg << " degrees";
    auto pieces = index.Containing(p, -1e-7);  // a point on the edge between two pieces is in both
    EXPECT_EQ(pieces.empty(), *name == 0) << mm << " mm at " << deg << " degrees";
    for (const Piece& piece : pieces) EXPECT_EQ(*piece.name, name) << mm << " mm at " << deg << " degrees";
  }
}

TEST(BoardRegions, CollidersExtrudeEachPieceBehindTheFace) {
  const game::Region& t20 = BoardRegions()[59];
  for (float scale : {1.0f, 10.0f}) {
    eng::Shape shape = game::RegionShape(t20, 0.01f, scale);
    ASSERT_EQ(shape.kind, eng::Shape::Kind::Hulls);
    ASSERT_EQ(shape.hulls.size(), t20.pieces.size());
    for (size_t k = 0; k < shape.hulls.size(); ++k) {
      ASSERT_EQ(shape.hulls[k].size(), 2 * t20.pieces[k].size());
      for (const eng::Vec3& v : shape.hulls[k]) {
        EXPECT_TRUE(v.z == 0 || std::abs(v.z - 0.01f * scale) < 1e-6f) << v.z;
        float r = glm::length(glm::vec2(v)) / scale;  // on the treble ring's borders
        EXPECT_TRUE(std::abs(r - 0.099f) < 1e-6f || std::abs(r - 0.107f) < 1e-6f) << r;
      }
    }
  }
}

// The colliders in a real physics world at the game's scale, probed by rays along +z into
// the face: on radial lines between the grid lines and on circles between the ring borders,
// each ray hits the face (z = 0, within half a millimetre) on the region that the polar rules name (any region within
// 0.25 mm of a border), and nothing beyond the rim.
TEST(BoardColliders, RaysIntoTheFaceHitTheNamedRegion) {
  const float scale = game::kBoardScale;
  eng::Scene scene{"board"};
  for (const auto& region : BoardRegions()) {
    eng::Object& o = scene.Create(region.name);
    eng::BodyDesc desc;
    desc.shape = game::RegionShape(region, 0.01f, scale);
    scene.physics().Add(o, desc);
  }

  std::vector<vec2> probes;
  for (int i = 0; i < 20; ++i)
    for (double offset : {-7.5, -4.5, -1.5, 1.5, 4.5, 7.5})
      for (double mm = 0.25; mm < 224.8; mm += 1) probes.push_back(Polar(mm, 18 * i + offset));
  for (double mm : {4.0, 11.0, 40.0, 103.0, 130.0, 166.0, 200.0, 224.0})
    for (int k = 0; k < 1800; ++k) probes.push_back(Polar(mm, k * 0.2 + 0.03));
  for (int k = 0; k < 360; ++k) probes.push_back(Polar(226, k + 0.5));

  int misses = 0, wrong = 0, deep = 0, stray = 0;
  std::string example;
  for (vec2 p : probes) {
    eng::Vec3 hit;
    eng::Object* o = scene.physics().RayCast(eng::Vec3(p * scale, -1), eng::Vec3(p * scale, 1), &hit);
    std::string expected = RegionAt(p);
    std::string where = "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
    if (expected.empty()) {
      if (o && !stray++) example = "a collider beyond the rim at " + where;
    } else if (!o) {
      if (!misses++) example = "no collider at " + where + ", in " + expected;
    } else if (o->name != expected && !NearBorder(p, 0.00025)) {
      if (!wrong++) example = o->name + " hit at " + where + ", in " + expected;
    } else if (std::abs(hit.z / scale) > 0.0005f) {
      if (!deep++) example = o->name + " hit at z = " + std::to_string(hit.z / scale) + " m at " + where;
    }
  }
  EXPECT_EQ(misses, 0) << example;
  EXPECT_EQ(wrong, 0) << example;
  EXPECT_EQ(deep, 0) << example;
  EXPECT_EQ(stray, 0) << example;
}

// Indices in range, unit normals, and triangles wound along their normals.
void ExpectWellFormed(const eng::Mesh& mesh, const char* what) {
  ASSERT_EQ(mesh.indices.size() % 3, 0u) << what;
  for (const auto& v : mesh.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << what;
  for (size_t t = 0; t < mesh.indices.size(); t += 3) {
    for (int k = 0; k < 3; ++k) ASSERT_LT(mesh.indices[t + k], mesh.vertices.size()) << what;
    const auto &a = mesh.vertices[mesh.indices[t]], &b = mesh.vertices[mesh.indices[t + 1]],
               &c = mesh.vertices[mesh.indices[t + 2]];
    eng::Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::length(n) < 1e-12f) continue;  // the apex of a cone
    ASSERT_GT(glm::dot(n, a.normal + b.normal + c.normal), 0) << what << ": triangle " << t / 3;
  }
}

// The colour the board mesh shows at a point of its face: the texture at the uv interpolated
// over the face triangle under the point.
// The picture a mesh is textured with, painted whole.
const eng::Image& TextureOf(const eng::Mesh& mesh) {
  static const eng::Image none;
  const eng::ImageRef img = mesh.picture ? mesh.picture->At(mesh.pictureSize, mesh.pictureSize) : mesh.texture;
  return img ? *img : none;
}

glm::vec3 FaceColour(const eng::Mesh& mesh, vec2 p) {
  for (size_t t = 0; t < mesh.indices.size(); t += 3) {
    const auto &a = mesh.vertices[mesh.indices[t]], &b = mesh.vertices[mesh.indices[t + 1]],
               &c = mesh.vertices[mesh.indices[t + 2]];
    if (a.position.z != 0 || b.position.z != 0 || c.position.z != 0) continue;
    vec2 A(a.position), B(b.position), C(c.position);
    double area = Cross(A, B, C), wa = Cross(B, C, p) / area, wb = Cross(C, A, p) / area, wc = 1 - wa - wb;
    if (wa < -1e-9 || wb < -1e-9 || wc < -1e-9) continue;
    vec2 uv = a.uv * float(wa) + b.uv * float(wb) + c.uv * float(wc);
    const eng::Image& img = TextureOf(mesh);
    int x = std::clamp(int(uv.x * img.width), 0, img.width - 1), y = std::clamp(int(uv.y * img.height), 0, img.height - 1);
    const uint8_t* px = &img.rgba[(size_t(y) * img.width + x) * 4];
    return {px[0], px[1], px[2]};
  }
  return glm::vec3(-1);
}

TEST(BoardMesh, ShowsTheRegulationColoursAtTheColliderFace) {
  eng::Mesh mesh = game::BoardMesh();
  ExpectWellFormed(mesh, "board");
  ASSERT_TRUE(mesh.picture);
  ASSERT_EQ(TextureOf(mesh).width, mesh.pictureSize);
  for (const auto& v : mesh.vertices) ASSERT_GE(v.position.z, -0.0005f) << "in front of the colliders";

  enum Look { Red, Green, Dark, Light };
  auto looks = [](glm::vec3 c, Look l) {
    switch (l) {
      case Red: return c.x > 150 && c.y < 80 && c.z < 80;
      case Green: return c.y > 100 && c.x < 80 && c.z < 110;
      case Dark: return c.x < 60 && c.y < 60 && c.z < 60;
      case Light: return c.x > 170 && c.y > 170 && c.z > 130;
    }
    return false;
  };
  const std::tuple<double, double, Look> cases[] = {
      {103, 0, Red},     {166, 0, Red},    {60, 0, Dark},    {130, 0, Dark},  // 20
      {103, 18, Green},  {166, 18, Green}, {60, 18, Light},                   // 1
      {103, 90, Green},  {60, 90, Light},                                     // 6
      {166, 180, Red},   {60, 180, Dark},                                     // 3
      {60, 270, Light},  {103, 270, Green},                                   // 11
      {3, 0, Red},       {11, 45, Green},  {200, 9, Dark},
  };
  for (auto [mm, deg, look] : cases) {
    glm::vec3 c = FaceColour(mesh, Polar(mm, deg));
    EXPECT_TRUE(looks(c, look)) << mm << " mm at " << deg << " degrees shows (" << c.x << ", " << c.y << ", " << c.z << ")";
  }
  // A bright number on the ring in the middle of every sector.
  const eng::Image& img = TextureOf(mesh);
  for (int i = 0; i < 20; ++i) {
    vec2 uv = game::BoardUV(Polar(197.5, 18.0 * i));
    int cx = int(uv.x * img.width), cy = int(uv.y * img.height), bright = 0;
    for (int y = cy - 40; y <= cy + 40; ++y)
      for (int x = cx - 40; x <= cx + 40; ++x) bright += img.rgba[(size_t(y) * img.width + x) * 4] > 200;
    EXPECT_GT(bright, 300) << "no number " << game::kSectorNumbers[i];
  }
}

TEST(DartMesh, PointsAlongMinusZFromItsTip) {
  const uint32_t blue = eng::Rgba(20, 60, 230);
  eng::Mesh dart = game::DartMesh(blue);
  ExpectWellFormed(dart, "dart");
  float minZ = 1, maxZ = -1;
  bool flights = false;
  for (const auto& v : dart.vertices) {
    minZ = std::min(minZ, v.position.z), maxZ = std::max(maxZ, v.position.z);
    if (v.position.z < 0.001f) {
      EXPECT_LT(glm::length(glm::vec2(v.position)), 0.0006f) << "the point is blunt";
    }
    if (glm::length(glm::vec2(v.position)) > 0.004f) {
      EXPECT_GT(v.position.z, 0.1f) << "only the flights stand out";
    }
    flights |= v.color == blue;
  }
  EXPECT_EQ(minZ, 0.0f);
  EXPECT_NEAR(maxZ, 0.150f, 0.005f);
  EXPECT_TRUE(flights);

  // In the board: the same dart with its shaft and flights see-through and its barrel and point
  // solid, and a white ring around the point, clear of it and close to the board.
  eng::Mesh landed = game::DartMesh(blue, true);
  ExpectWellFormed(landed, "landed dart");
  bool ring = false;
  for (const auto& v : landed.vertices) {
    const float z = v.position.z, r = glm::length(glm::vec2(v.position));
    if (z > 0.081f) {
      EXPECT_LT(v.color >> 24, 128u) << "the shaft and flights at " << z;
    }
    if (z > 0.001f && z < 0.075f && r < 0.004f) {
      EXPECT_EQ(v.color >> 24, 255u) << "the barrel at " << z;
    }
    ring |= v.color == eng::Rgba(255, 255, 255) && z < 0.005f && r > 0.003f && r < 0.005f;
  }
  EXPECT_TRUE(ring);

  eng::Mesh marker = game::MarkerMesh();
  ExpectWellFormed(marker, "marker");
  for (const auto& v : marker.vertices) EXPECT_LE(glm::length(v.position), 0.021f);
}

}  // namespace

namespace {

// The board's picture painted ahead, a few rows in each of the menus' frames, is the picture
// painted at once; the first match takes it as it is.
TEST(BoardTexture, PaintedAheadInStepsIsThePicturePaintedAtOnce) {
  eng::Engine engine(800, 1280, "", 1);
  game::PaintBoardAhead();
  int steps = 0;
  while (engine.RunLater(0)) ++steps;
  const eng::ImageRef ahead = game::BoardTexture();
  const eng::Image once = game::PaintBoardTexture(2048);
  ASSERT_EQ(ahead->width, once.width);
  EXPECT_TRUE(ahead->rgba == once.rgba);
  if (steps) {
    EXPECT_GT(steps, 10) << "a little at a time";
  }
}

// The renderer's way: the picture handed over in bands from the top, of any heights, after a
// part was painted ahead, is the picture painted at once.
TEST(BoardTexture, PaintedAheadInPartAndThenInBandsIsThePicturePaintedAtOnce) {
  constexpr int kSize = 512;
  eng::Engine engine(800, 1280, "", 1);
  game::PaintBoardAhead(kSize);
  for (int i = 0; i < 3; ++i) engine.RunLater(0);  // a few steps ahead, not all
  const eng::PictureRef picture = game::BoardPicture(kSize);
  eng::Image whole{kSize, kSize, std::vector<uint8_t>(size_t(kSize) * kSize * 4)};
  for (int row = 0, k = 0; row < kSize; ++k) {
    eng::Image band{kSize, std::min(kSize - row, 7 + 29 * (k % 5)), {}};
    band.rgba.assign(size_t(kSize) * size_t(band.height) * 4, 0);
    picture->paintRows(band, kSize, row);
    std::copy(band.rgba.begin(), band.rgba.end(), whole.rgba.begin() + std::ptrdiff_t(size_t(row) * kSize * 4));
    row += band.height;
  }
  EXPECT_TRUE(whole.rgba == game::PaintBoardTexture(kSize).rgba);
}

}  // namespace
