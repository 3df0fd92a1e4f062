// The dartboard, the dart and the turn marker.
//
// [SECTION] Regions: the tiling of the face into convex pieces, and the polar lookup
// [SECTION] Face picture: per-pixel painting of the face, and the numbers
// [SECTION] Meshes: board, dart, marker
#include "scenes/board.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>

#include "engine/engine.h"
#include "engine/font.h"

// The font rasteriser, compiled once in engine/font.cpp.
#include <stb_truetype.h>

namespace game {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
// A landed dart: how opaque its shaft and flights are (of 255), and how far up its axis from
// the point the ring around the point lies (metres of the model).
constexpr uint32_t kLandedAlpha = 80;
constexpr float kLandedRingZ = 3e-3f;

// Index of the sector (0 = the 20 at the top, clockwise) that holds each number 1..20.
int SectorOf(int number) {
  for (int i = 0; i < 20; ++i)
    if (kSectorNumbers[i] == number) return i;
  return -1;
}

// Angle of a point, clockwise from straight up, in degrees in [0, 360).
double AngleOf(double x, double y) {
  double a = std::atan2(x, y) / kDeg;
  return a < 0 ? a + 360.0 : a;
}

// Sector under an angle: sector i spans (18 i - 9, 18 i + 9] degrees.
int SectorAt(double angleDeg) {
  int i = int(std::floor((angleDeg + 9.0) / 18.0));
  return ((i % 20) + 20) % 20;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Regions
//
// All arcs share one angular grid: kSteps steps of 3 degrees, step 0 at -9 degrees (the left
// edge of the 20). Every vertex of every piece is GridPoint(radius, step), so two pieces that
// meet along an edge carry the very same floats and the tiling has no cracks. With 3-degree
// chords the polygon edges stay within 0.08 mm of the true circles out to 225 mm.
//
// A piece may have many vertices on its outer (convex) arc but only two on its inner arc, or
// it would not be convex; so where the grid is fine on a ring border, the ring outside it is
// cut into one piece per step. Near the centre that would make slivers under a millimetre
// wide at the bull, and physics shrinks each hull by its collision margin (0.5 mm on an
// unscaled board) before rounding it back out, which would eat such slivers whole. So the
// grid is coarser inside: the inner bull has one chord per sector, the outer bull two, and
// the inner singles are cut into half sectors; every piece is at least 2 mm across.
// ---------------------------------------------------------------------------------------------

namespace {

constexpr int kStepsPerSector = 6;
constexpr int kSteps = 20 * kStepsPerSector;

glm::vec2 GridPoint(float radius, int step) {
  step = ((step % kSteps) + kSteps) % kSteps;
  double a = (-9.0 + 3.0 * step) * kDeg;
  return {float(double(radius) * std::sin(a)), float(double(radius) * std::cos(a))};
}

// A piece of the ring r0..r1 between grid steps s0 < s1, counter-clockwise: the outer arc
// from s1 back to s0 through every step, then the inner chord from s0 to s1.
std::vector<glm::vec2> RingPiece(float r0, float r1, int s0, int s1) {
  std::vector<glm::vec2> poly;
  for (int s = s1; s >= s0; --s) poly.push_back(GridPoint(r1, s));
  poly.push_back(GridPoint(r0, s0));
  poly.push_back(GridPoint(r0, s1));
  return poly;
}

// The ring r0..r1 of sector i in pieces `stride` steps wide.
void AddRing(Region& region, float r0, float r1, int sector, int stride) {
  for (int k = 0; k < kStepsPerSector; k += stride) {
    int s = sector * kStepsPerSector + k;
    region.pieces.push_back(RingPiece(r0, r1, s, s + stride));
  }
}

std::vector<Region> MakeRegions() {
  constexpr int kHalfSector = kStepsPerSector / 2;
  std::vector<Region> regions;
  for (int n = 1; n <= 20; ++n) {
    int i = SectorOf(n);
    Region single{std::to_string(n), {}};
    AddRing(single, kOuterBullRadius, kTrebleInner, i, kHalfSector);
    AddRing(single, kTrebleOuter, kDoubleInner, i, 1);
    Region dbl{"D" + std::to_string(n), {}};
    AddRing(dbl, kDoubleInner, kDoubleOuter, i, 1);
    Region treble{"T" + std::to_string(n), {}};
    AddRing(treble, kTrebleInner, kTrebleOuter, i, 1);
    regions.push_back(std::move(single));
    regions.push_back(std::move(dbl));
    regions.push_back(std::move(treble));
  }

  // The inner bull: one chord per sector (within 0.08 mm of the circle). The outer bull: one
  // piece per sector, its outer arc in two chords (0.05 mm).
  Region inner{"Inner Bull", {{}}};
  for (int s = kSteps; s > 0; s -= kStepsPerSector) inner.pieces[0].push_back(GridPoint(kInnerBullRadius, s));
  Region outer{"OuterBull", {}};
  for (int i = 0; i < 20; ++i) {
    int s0 = i * kStepsPerSector, s1 = s0 + kStepsPerSector;
    outer.pieces.push_back({GridPoint(kOuterBullRadius, s1), GridPoint(kOuterBullRadius, s0 + kHalfSector),
                            GridPoint(kOuterBullRadius, s0), GridPoint(kInnerBullRadius, s0),
                            GridPoint(kInnerBullRadius, s1)});
  }
  Region numbers{"Numbers_No_Score", {}};
  for (int i = 0; i < 20; ++i) AddRing(numbers, kDoubleOuter, kBoardRadius, i, 1);

  regions.push_back(std::move(inner));
  regions.push_back(std::move(outer));
  regions.push_back(std::move(numbers));
  return regions;
}

}  // namespace

const std::vector<Region>& BoardRegions() {
  static const std::vector<Region> regions = MakeRegions();
  return regions;
}

eng::Shape RegionShape(const Region& region, float thickness, float scale) {
  std::vector<std::vector<eng::Vec3>> hulls;
  hulls.reserve(region.pieces.size());
  for (const auto& piece : region.pieces) {
    std::vector<eng::Vec3> hull;
    hull.reserve(piece.size() * 2);
    for (glm::vec2 p : piece) {
      hull.push_back(eng::Vec3(p, 0.0f) * scale);
      hull.push_back(eng::Vec3(p, thickness) * scale);
    }
    hulls.push_back(std::move(hull));
  }
  return eng::Shape::Hulls(std::move(hulls));
}

std::string RegionAt(glm::vec2 p) {
  double r = std::hypot(double(p.x), double(p.y));
  if (r > kBoardRadius) return "";
  if (r <= kInnerBullRadius) return "Inner Bull";
  if (r <= kOuterBullRadius) return "OuterBull";
  if (r > kDoubleOuter) return "Numbers_No_Score";
  std::string n = std::to_string(kSectorNumbers[SectorAt(AngleOf(p.x, p.y))]);
  if (r > kDoubleInner) return "D" + n;
  if (r > kTrebleInner && r <= kTrebleOuter) return "T" + n;
  return n;
}

glm::vec2 RegionCentre(const std::string& name) {
  const auto at = [](double r, int sector) {
    const double a = sector * 18.0 * kDeg;
    return glm::vec2(float(r * std::sin(a)), float(r * std::cos(a)));
  };
  if (name == "Inner Bull") return {0, 0};
  if (name == "OuterBull") return at((kInnerBullRadius + kOuterBullRadius) / 2, 0);
  if (name == "Numbers_No_Score") return at((kDoubleOuter + kBoardRadius) / 2, 0);
  const char ring = name.empty() ? 0 : name[0];
  const int number = std::atoi(name.c_str() + (ring == 'D' || ring == 'T' ? 1 : 0));
  const int sector = SectorOf(number);
  if (sector < 0) return {0, 0};
  if (ring == 'D') return at((kDoubleInner + kDoubleOuter) / 2, sector);
  if (ring == 'T') return at((kTrebleInner + kTrebleOuter) / 2, sector);
  return at((kTrebleOuter + kDoubleInner) / 2, sector);  // the outer single, the larger one
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Face picture
//
// The picture covers the square of half-side kTexHalf around the centre. Because the colour
// pattern repeats every two sectors and mirrors onto itself across both axes (sector i and
// 20 - i, and i and 10 - i, have the same colours), one quadrant is painted pixel by pixel and
// copied to the other three; the numbers are drawn on top afterwards. Every colour border of
// the scoring area lies under a wire of the spider, so only the wires' edges need smoothing;
// they are 1 mm wide (4.5 pixels at 2048), wide enough to survive a few mipmap levels.
// ---------------------------------------------------------------------------------------------

namespace {

constexpr float kTexHalf = 0.230f;
constexpr float kWireHalfWidth = 0.0005f;
constexpr float kNumberRadius = 0.5f * (kDoubleOuter + kBoardRadius);
constexpr float kNumberHeight = 0.026f;  // height of the digits

struct Rgb {
  float r, g, b;
};
constexpr Rgb kDark{26, 25, 24};
constexpr Rgb kLight{234, 221, 186};
constexpr Rgb kRed{196, 30, 36};
constexpr Rgb kGreen{18, 132, 64};
constexpr Rgb kNumberRing{14, 14, 15};
constexpr Rgb kRim{46, 46, 50};
constexpr Rgb kWire{214, 216, 222};
constexpr Rgb kDigits{242, 242, 238};

Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

uint8_t ToByte(float v) { return uint8_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

// A small hash for the fibre grain of the sisal: a few percent of brightness per pixel.
float Grain(int x, int y) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return 1.0f + 0.035f * (float(h & 0xffff) / 65535.0f - 0.5f);
}

// The radial wires that cross the first quadrant, at 9, 27, 45, 63 and 81 degrees, as unit
// directions. Within the quadrant, the side of each line gives the sector and the nearest line
// is the nearest radial wire, without any trigonometry per pixel.
struct QuadrantLines {
  glm::vec2 dir[5];
  QuadrantLines() {
    for (int k = 0; k < 5; ++k) {
      double a = (9.0 + 18.0 * k) * kDeg;
      dir[k] = {float(std::sin(a)), float(std::cos(a))};
    }
  }
};

// Colour of the face at a point of the first quadrant (x, y >= 0); `px` is the pixel size.
Rgb ShadeFace(const QuadrantLines& lines, float x, float y, float px, int ix, int iy) {
  float r = std::sqrt(x * x + y * y);
  if (r > kBoardRadius + 4 * px) return kRim;

  // Sector (0 to 5 within the quadrant) and distance to the nearest radial line.
  int sector = 0;
  float lineDist = 1.0f;
  for (const glm::vec2& d : lines.dir) {
    float side = x * d.y - y * d.x;  // > 0: clockwise of the line
    sector += side > 0;
    lineDist = std::min(lineDist, std::abs(side));
  }

  Rgb base;
  if (r <= kInnerBullRadius) {
    base = kRed;
  } else if (r <= kOuterBullRadius) {
    base = kGreen;
  } else if (r > kDoubleOuter) {
    base = kNumberRing;
  } else {
    bool dark = sector % 2 == 0;
    bool ring = (r > kTrebleInner && r <= kTrebleOuter) || r > kDoubleInner;
    base = ring ? (dark ? kRed : kGreen) : (dark ? kDark : kLight);
  }
  if (r <= kDoubleOuter) {
    float g = Grain(ix, iy);
    base = {base.r * g, base.g * g, base.b * g};
  }

  // Distance to the nearest wire: the six circles, and the twenty radial wires between the
  // outer bull and the double ring.
  float d = 1.0f;
  for (float ringRadius : {kInnerBullRadius, kOuterBullRadius, kTrebleInner, kTrebleOuter,
                           kDoubleInner, kDoubleOuter})
    d = std::min(d, std::abs(r - ringRadius));
  if (r >= kOuterBullRadius && r <= kDoubleOuter) d = std::min(d, lineDist);
  float cover = std::clamp((kWireHalfWidth - d) / px + 0.5f, 0.0f, 1.0f);
  if (cover <= 0) return base;
  // A round wire: bright along its crest, darker toward its sides.
  float t = std::min(d / kWireHalfWidth, 1.0f);
  float shade = 0.55f + 0.45f * std::sqrt(1.0f - t * t);
  Rgb wire{kWire.r * shade, kWire.g * shade, kWire.b * shade};
  return Mix(base, wire, cover);
}

// A run of text as a coverage bitmap with an empty border, and the box of its ink. It is
// rendered at the picture's resolution (stb_truetype's coverage is exact) and sampled
// bilinearly where it is turned onto the ring.
struct Label {
  int w = 0, h = 0;
  std::vector<float> cover;
  int minX = 0, minY = 0, maxX = 0, maxY = 0;  // ink, inclusive

  float At(float x, float y) const {  // bilinear; x, y within the border around the ink
    x -= 0.5f;
    y -= 0.5f;
    int x0 = std::clamp(int(std::floor(x)), 0, w - 2), y0 = std::clamp(int(std::floor(y)), 0, h - 2);
    float fx = x - x0, fy = y - y0;
    const float* row = &cover[size_t(y0) * w + x0];
    return (row[0] * (1 - fx) + row[1] * fx) * (1 - fy) + (row[w] * (1 - fx) + row[w + 1] * fx) * fy;
  }
};

Label RenderLabel(const stbtt_fontinfo& font, const std::string& text, float digitPixels) {
  int x0, y0, x1, y1;
  stbtt_GetCodepointBox(&font, '0', &x0, &y0, &x1, &y1);
  float scale = digitPixels / float(y1 - y0);
  int ascent, descent, gap;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
  int pad = 4;
  int baseline = pad + int(std::ceil(ascent * scale));

  float width = 0;
  for (size_t k = 0; k < text.size(); ++k) {
    int advance, lsb;
    stbtt_GetCodepointHMetrics(&font, text[k], &advance, &lsb);
    width += advance * scale;
    if (k + 1 < text.size()) width += scale * stbtt_GetCodepointKernAdvance(&font, text[k], text[k + 1]);
  }
  Label label;
  label.w = int(std::ceil(width)) + 2 * pad;
  label.h = baseline + int(std::ceil(-descent * scale)) + pad;
  label.cover.assign(size_t(label.w) * label.h, 0.0f);

  float pen = float(pad);
  std::vector<unsigned char> glyph;
  for (size_t k = 0; k < text.size(); ++k) {
    int gx0, gy0, gx1, gy1;
    stbtt_GetCodepointBitmapBox(&font, text[k], scale, scale, &gx0, &gy0, &gx1, &gy1);
    int gw = gx1 - gx0, gh = gy1 - gy0;
    glyph.assign(size_t(std::max(gw * gh, 1)), 0);
    stbtt_MakeCodepointBitmap(&font, glyph.data(), gw, gh, gw, scale, scale, text[k]);
    int ox = int(std::floor(pen)) + gx0, oy = baseline + gy0;
    for (int j = 0; j < gh; ++j)
      for (int i = 0; i < gw; ++i) {
        int X = ox + i, Y = oy + j;
        if (X < 0 || Y < 0 || X >= label.w || Y >= label.h) continue;
        float& c = label.cover[size_t(Y) * label.w + X];
        c = std::max(c, glyph[size_t(j) * gw + i] / 255.0f);
      }
    int advance, lsb;
    stbtt_GetCodepointHMetrics(&font, text[k], &advance, &lsb);
    pen += advance * scale;
    if (k + 1 < text.size()) pen += scale * stbtt_GetCodepointKernAdvance(&font, text[k], text[k + 1]);
  }

  label.minX = label.w, label.minY = label.h, label.maxX = -1, label.maxY = -1;
  for (int j = 0; j < label.h; ++j)
    for (int i = 0; i < label.w; ++i)
      if (label.cover[size_t(j) * label.w + i] > 0) {
        label.minX = std::min(label.minX, i), label.maxX = std::max(label.maxX, i);
        label.minY = std::min(label.minY, j), label.maxY = std::max(label.maxY, j);
      }
  return label;
}

// Draws the numbers around the ring, each centred on its sector and turned along the ring,
// with its top outward on the upper half of the board and inward on the lower half so that
// every number reads the right way up from the front. Draws the parts of them that fall in
// rows [y0, y1) of the picture: the whole of them over all its rows, however the rows are split.
void DrawNumbers(uint8_t* rgba, int size, float px, const std::vector<Label>& labels, int y0, int y1) {
  const float half = 0.5f * size;
  for (int i = 0; i < int(labels.size()); ++i) {
    const Label& label = labels[size_t(i)];
    double a = 18.0 * i * kDeg;
    glm::vec2 radial{float(std::sin(a)), float(std::cos(a))};
    glm::vec2 centre = radial * kNumberRadius;
    glm::vec2 up = (i <= 5 || i >= 15) ? radial : -radial;
    glm::vec2 right{up.y, -up.x};

    // Walk the picture's pixels around the ink and sample the label, turned, at each.
    const float inkX = 0.5f * (label.minX + label.maxX + 1), inkY = 0.5f * (label.minY + label.maxY + 1);
    const float halfW = 0.5f * (label.maxX + 1 - label.minX) + 1, halfH = 0.5f * (label.maxY + 1 - label.minY) + 1;
    int cx = int(half + centre.x / px), cy = int(half - centre.y / px);
    int reach = int(std::ceil(std::hypot(halfW, halfH))) + 1;
    for (int y = std::max({0, cy - reach, y0}); y < std::min({size, cy + reach, y1}); ++y)
      for (int x = std::max(0, cx - reach); x < std::min(size, cx + reach); ++x) {
        glm::vec2 d = glm::vec2((x + 0.5f - half) * px, (half - y - 0.5f) * px) - centre;
        float lx = glm::dot(d, right) / px, ly = -glm::dot(d, up) / px;
        if (std::abs(lx) > halfW || std::abs(ly) > halfH) continue;
        float cover = label.At(inkX + lx, inkY + ly);
        if (cover <= 0) continue;
        uint8_t* p = &rgba[(size_t(y) * size + x) * 4];
        p[0] = ToByte(p[0] + (kDigits.r - p[0]) * cover);
        p[1] = ToByte(p[1] + (kDigits.g - p[1]) * cover);
        p[2] = ToByte(p[2] + (kDigits.b - p[2]) * cover);
      }
  }
}

}  // namespace

glm::vec2 BoardUV(glm::vec2 p) { return {0.5f + p.x / (2 * kTexHalf), 0.5f - p.y / (2 * kTexHalf)}; }

namespace {

// The face painted a few rows at a time, so that it can be made ahead in the frames of the
// menus, and handed to the renderer band by band from the top. The picture is symmetric about
// both axes but for the numbers: each step shades the next rows of the upper right quarter,
// from the rim inward, and mirrors them into the other three quarters, so the rows from the
// top down to row r are done (with their mirror images at the bottom) once r rows are.
struct BoardPainter {
  explicit BoardPainter(int size)
      : size(size & ~1), px(2 * kTexHalf / float(size & ~1)), half((size & ~1) / 2),
        rgba(new uint8_t[bytes()]) {}
  size_t bytes() const { return size_t(size) * size_t(size) * 4; }
  // A copy of the picture, once it is all painted.
  eng::Image Image() const {
    eng::Image img;
    img.width = img.height = size;
    img.rgba.assign(rgba.get(), rgba.get() + bytes());
    return img;
  }
  // Renders up to `count` more of the ring's twenty labels, for this picture's pixel size;
  // true once all are (or there is no font: the ring stays plain). A label costs several
  // milliseconds in a phone's browser, so the board painted ahead makes them a step each.
  bool MakeLabels(int count) {
    if (!fontRead) {
      fontRead = true;
      const std::span<const unsigned char> data = eng::FontBytes();
      haveFont = !data.empty() && stbtt_InitFont(&font, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0));
    }
    for (; haveFont && labels.size() < 20 && count > 0; --count)
      labels.push_back(RenderLabel(font, std::to_string(kSectorNumbers[labels.size()]), kNumberHeight / px));
    return !haveFont || labels.size() == 20;
  }

  // Paints `rows` more rows from the top (and their mirror images); true once done.
  bool Step(int rows) {
    if (done) return true;
    MakeLabels(20);
    auto put = [&](int x, int y, const uint8_t* c) {
      uint8_t* p = &rgba[(size_t(y) * size + x) * 4];
      p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
    };
    const int first = row, end = std::min(half, row + rows);
    for (; row < end; ++row) {  // from the top (the rim) down to the centre
      const int iy = half - 1 - row;
      for (int ix = 0; ix < half; ++ix) {  // columns of the right half, from the centre out
        Rgb c = ShadeFace(lines, (ix + 0.5f) * px, (iy + 0.5f) * px, px, ix, iy);
        uint8_t b[3] = {ToByte(c.r), ToByte(c.g), ToByte(c.b)};
        int right = half + ix, left = half - 1 - ix, top = half - 1 - iy, bottom = half + iy;
        put(right, top, b);
        put(left, top, b);
        put(right, bottom, b);
        put(left, bottom, b);
      }
    }
    // The numbers over the rows just shaded: [first, end) at the top, their mirror at the bottom.
    DrawNumbers(rgba.get(), size, px, labels, first, end);
    DrawNumbers(rgba.get(), size, px, labels, size - end, size - first);
    return done = row >= half;
  }
  // True when rows [0, end) of the picture are painted.
  bool RowsDone(int end) const { return done || end <= row; }

  const int size;
  const float px;
  const int half;
  // The pixels, left as they come until painted: every one is painted (the four quarters
  // cover the picture) before any is read, and zeroing 4 to 16 MB first cost a phone's
  // browser 70 ms of the welcome screen's build.
  const std::unique_ptr<uint8_t[]> rgba;
  const QuadrantLines lines;
  stbtt_fontinfo font{};
  bool fontRead = false, haveFont = false;
  std::vector<Label> labels;
  int row = 0;
  bool done = false;
};

// The painter of the last size asked for (a new size starts afresh), and the pictures made
// from it.
struct BoardFace {
  std::shared_ptr<BoardPainter> painter;  // shared with the picture, which may outlive a new size
  eng::ImageRef texture;
  eng::PictureRef picture;
};

BoardFace& Face() {
  static BoardFace face;
  return face;
}

BoardFace& FaceOf(int size) {
  BoardFace& face = Face();
  if (!face.painter || face.painter->size != (size & ~1)) face = {std::make_shared<BoardPainter>(size), nullptr, nullptr};
  return face;
}

}  // namespace

int BoardTextureSize(float boardPixels) {
  const float texels = boardPixels * kTexHalf / kBoardRadius;  // the picture spans a little more
  int size = 256;
  while (size < 2048 && float(size) < texels) size *= 2;
  return size;
}

eng::Image PaintBoardTexture(int size) {
  BoardPainter p(size);
  p.Step(size);
  return p.Image();
}

eng::ImageRef BoardTexture(int size) {
  BoardFace& face = FaceOf(size);
  if (!face.texture) {
    face.painter->Step(face.painter->size);  // whatever was not painted ahead
    face.texture = std::make_shared<const eng::Image>(face.painter->Image());
  }
  return face.texture;
}

eng::PictureRef BoardPicture(int size) {
  BoardFace& face = FaceOf(size);
  if (face.picture) return face.picture;
  auto picture = std::make_shared<eng::Picture>();
  picture->name = "board";
  std::shared_ptr<BoardPainter> painter = face.painter;
  picture->paint = [painter](int, int) {
    painter->Step(painter->size);  // whatever was not painted ahead
    return painter->Image();
  };
  // A band from the top half waits only for the rows down to it; one in the lower half finds
  // the picture done (the upper half's rows brought their mirror images).
  picture->paintRows = [painter](eng::Image& band, int height, int rowBegin) {
    const int end = rowBegin + band.height;
    if (band.width != painter->size || height != painter->size || rowBegin < 0 || end > painter->size) return;
    if (!painter->RowsDone(end)) painter->Step(end <= painter->half ? end - painter->row : painter->size);
    const size_t rowBytes = size_t(band.width) * 4;
    std::copy_n(painter->rgba.get() + size_t(rowBegin) * rowBytes, size_t(band.height) * rowBytes,
                band.rgba.begin());
  };
  return face.picture = std::move(picture);
}

void PaintBoardAhead(int size) {
  BoardPainter* painter = FaceOf(size).painter.get();
  if (!eng::Engine::exists() || painter->done) return;
  // About 16 000 pixels of the quarter a step (a millisecond or so on a computer), whatever
  // the size, so that no frame of the menus waits long for it.
  const int rows = std::max(4, (1 << 14) / std::max(painter->half, 1));
  eng::app().Later(painter, [painter, rows] {
    const BoardFace& face = Face();  // another size may have been asked for since
    return face.painter.get() != painter || face.texture || (painter->MakeLabels(1) && painter->Step(rows));
  });
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Meshes
// ---------------------------------------------------------------------------------------------

namespace {

struct Builder {
  eng::Mesh mesh;

  uint32_t Add(eng::Vec3 pos, eng::Vec3 normal, uint32_t color, glm::vec2 uv = glm::vec2(0)) {
    mesh.vertices.push_back({pos, glm::normalize(normal), uv, color});
    return uint32_t(mesh.vertices.size() - 1);
  }
  // A triangle wound so that its face normal agrees with its vertices' normals.
  void Tri(uint32_t a, uint32_t b, uint32_t c) {
    const auto& v = mesh.vertices;
    eng::Vec3 n = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    eng::Vec3 want = v[a].normal + v[b].normal + v[c].normal;
    if (glm::dot(n, want) < 0) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {  // a b c d around the quad
    Tri(a, b, c);
    Tri(a, c, d);
  }
  // A convex polygon in a plane, as a fan.
  void Polygon(const std::vector<eng::Vec3>& pts, eng::Vec3 normal, uint32_t color) {
    uint32_t first = uint32_t(mesh.vertices.size());
    for (auto& p : pts) Add(p, normal, color);
    for (uint32_t k = 1; k + 1 < pts.size(); ++k) Tri(first, first + k, first + k + 1);
  }
  // One band of a body of revolution about the z axis, from (r0, z0) to (r1, z1), flat along
  // its profile and smooth around.
  void Lathe(float r0, float z0, float r1, float z1, uint32_t color, int sides) {
    glm::vec2 n2 = glm::normalize(glm::vec2(z1 - z0, -(r1 - r0)));  // (radial, z)
    uint32_t first = uint32_t(mesh.vertices.size());
    for (int k = 0; k < sides; ++k) {
      double a = 2 * kPi * k / sides;
      eng::Vec3 dir{float(std::cos(a)), float(std::sin(a)), 0};
      eng::Vec3 normal = dir * n2.x + eng::Vec3(0, 0, n2.y);
      Add(dir * r0 + eng::Vec3(0, 0, z0), normal, color);
      Add(dir * r1 + eng::Vec3(0, 0, z1), normal, color);
    }
    for (int k = 0; k < sides; ++k) {
      uint32_t a0 = first + 2 * k, a1 = a0 + 1;
      uint32_t b0 = first + 2 * ((k + 1) % sides), b1 = b0 + 1;
      if (r0 > 0) Tri(a0, b0, b1);
      if (r1 > 0) Tri(a0, b1, a1);
    }
  }
  // A flat disc facing +z (dir 1) or -z (dir -1).
  void Disc(float r, float z, float dir, uint32_t color, int sides, bool textured = false) {
    eng::Vec3 n{0, 0, dir};
    auto uvOf = [&](eng::Vec3 p) { return textured ? BoardUV(glm::vec2(p)) : glm::vec2(0); };
    uint32_t centre = Add({0, 0, z}, n, color, uvOf({0, 0, z}));
    for (int k = 0; k < sides; ++k) {
      double a = 2 * kPi * k / sides;
      eng::Vec3 p{float(r * std::sin(a)), float(r * std::cos(a)), z};
      Add(p, n, color, uvOf(p));
    }
    for (int k = 0; k < sides; ++k) Tri(centre, centre + 1 + k, centre + 1 + (k + 1) % sides);
  }
};

uint32_t Scale(uint32_t rgba, float f) {
  auto ch = [&](int s) { return uint32_t(ToByte(float((rgba >> s) & 0xff) * f)) << s; };
  return ch(0) | ch(8) | ch(16) | (rgba & 0xff000000u);
}

}  // namespace

eng::Mesh BoardMesh(int textureSize) {
  constexpr int kSides = 160;
  constexpr float kBevel = kBodyRadius - kBoardRadius;
  Builder b;
  b.mesh.picture = BoardPicture(textureSize);
  b.mesh.pictureSize = textureSize & ~1;
  b.Disc(kBoardRadius, 0, -1, eng::Rgba(255, 255, 255), kSides, true);

  // Rim and body: untextured in effect, they all sample the plain rim colour of the picture
  // (its corners) and are tinted by their vertex colours.
  const glm::vec2 rimUV = BoardUV({0.2f, 0.2f});
  auto ring = [&](float r0, float z0, float r1, float z1, uint32_t color) {
    glm::vec2 n2 = glm::normalize(glm::vec2(z1 - z0, -(r1 - r0)));
    if (n2.x < 0 || (n2.x == 0 && n2.y < 0)) n2 = -n2;  // outward
    uint32_t first = uint32_t(b.mesh.vertices.size());
    for (int k = 0; k < kSides; ++k) {
      double a = 2 * kPi * k / kSides;
      eng::Vec3 dir{float(std::sin(a)), float(std::cos(a)), 0};
      eng::Vec3 normal = dir * n2.x + eng::Vec3(0, 0, n2.y);
      b.Add(dir * r0 + eng::Vec3(0, 0, z0), normal, color, rimUV);
      b.Add(dir * r1 + eng::Vec3(0, 0, z1), normal, color, rimUV);
    }
    for (int k = 0; k < kSides; ++k) {
      uint32_t a0 = first + 2 * k, c0 = first + 2 * ((k + 1) % kSides);
      b.Quad(a0, c0, c0 + 1, a0 + 1);
    }
  };
  ring(kBoardRadius, 0, kBodyRadius, kBevel, eng::Rgba(255, 255, 255));    // bevel, facing out and forward
  ring(kBodyRadius, kBevel, kBodyRadius, kBodyDepth, eng::Rgba(200, 200, 200));  // wall
  uint32_t back = uint32_t(b.mesh.vertices.size());
  b.Disc(kBodyRadius, kBodyDepth, 1, eng::Rgba(150, 150, 150), kSides);
  for (size_t k = back; k < b.mesh.vertices.size(); ++k) b.mesh.vertices[k].uv = rimUV;
  return b.mesh;
}

eng::Mesh DartMesh(uint32_t flightColor, bool landed) {
  constexpr int kSides = 16;
  // In the board, the parts behind the barrel let the board show through.
  const auto behind = [landed](uint32_t color) { return landed ? (color & 0x00ffffffu) | kLandedAlpha << 24 : color; };
  const uint32_t steel = eng::Rgba(200, 203, 209);
  const uint32_t tungsten = eng::Rgba(150, 153, 160);
  const uint32_t knurlDark = eng::Rgba(72, 74, 80);
  const uint32_t knurlLight = eng::Rgba(172, 175, 182);
  const uint32_t shaft = eng::Rgba(28, 28, 32);
  const uint32_t accent = Scale(flightColor, 0.8f);
  Builder b;
  auto lathe = [&](float r0, float z0, float r1, float z1, uint32_t color) {
    b.Lathe(r0 * 1e-3f, z0 * 1e-3f, r1 * 1e-3f, z1 * 1e-3f, color, kSides);
  };
  // Point: 30 mm of steel, sharpened over its first 4 mm.
  lathe(0.0f, 0, 0.55f, 1.5f, steel);
  lathe(0.55f, 1.5f, 0.95f, 4, steel);
  lathe(0.95f, 4, 1.15f, 30, steel);
  // Barrel: 45 mm, 7 mm across, with a nose, a knurled grip and a tapered back.
  lathe(1.15f, 30, 2.6f, 31.5f, tungsten);
  lathe(2.6f, 31.5f, 3.3f, 34, tungsten);
  lathe(3.3f, 34, 3.5f, 36, tungsten);
  for (int k = 0; k < 10; ++k) lathe(3.5f, 36 + 3.0f * k, 3.5f, 39 + 3.0f * k, k % 2 ? knurlLight : knurlDark);
  lathe(3.5f, 66, 3.3f, 70, tungsten);
  lathe(3.3f, 70, 2.4f, 75, tungsten);
  // Shaft: 35 mm with a collar and a coloured top.
  lathe(2.4f, 75, 2.7f, 76.5f, steel);
  lathe(2.7f, 76.5f, 2.7f, 79, steel);
  lathe(2.7f, 79, 2.1f, 80.5f, behind(shaft));
  lathe(2.1f, 80.5f, 2.0f, 108, behind(shaft));
  lathe(2.0f, 108, 2.4f, 110, behind(accent));
  lathe(2.4f, 110, 2.4f, 112, behind(accent));
  b.Disc(2.4e-3f, 112e-3f, 1, behind(accent), kSides);

  // Flights: two crossed vanes, four wings, each a thin slab so that both sides light right.
  constexpr float kHalfThick = 0.15e-3f;
  const glm::vec2 wing[4] = {{1.5e-3f, 106e-3f}, {16e-3f, 126e-3f}, {16e-3f, 150e-3f}, {1.5e-3f, 150e-3f}};
  for (int k = 0; k < 4; ++k) {
    double a = kPi / 4 + kPi / 2 * k;  // an X to the thrower
    eng::Vec3 out{float(std::cos(a)), float(std::sin(a)), 0};
    eng::Vec3 side{-out.y, out.x, 0};
    for (float s : {1.0f, -1.0f}) {
      std::vector<eng::Vec3> pts;
      for (auto w : wing) pts.push_back(out * w.x + eng::Vec3(0, 0, w.y) + side * (s * kHalfThick));
      b.Polygon(pts, side * s, behind(s > 0 ? flightColor : Scale(flightColor, 0.9f)));
    }
  }

  // In the board: a white ring edged in black around the point, just clear of the face (the
  // dart stands in it at up to 30 degrees), facing back along the dart to the thrower. The
  // region it scored shows inside it, whatever its colour.
  if (landed) {
    constexpr int kRingSides = 32;
    const auto ring = [&](float r0, float r1, uint32_t color) {
      const uint32_t first = uint32_t(b.mesh.vertices.size());
      for (int k = 0; k < kRingSides; ++k) {
        const double a = 2 * kPi * k / kRingSides;
        const eng::Vec3 dir{float(std::cos(a)), float(std::sin(a)), 0};
        b.Add(dir * r0 + eng::Vec3(0, 0, kLandedRingZ), {0, 0, 1}, color);
        b.Add(dir * r1 + eng::Vec3(0, 0, kLandedRingZ), {0, 0, 1}, color);
      }
      for (int k = 0; k < kRingSides; ++k) {
        const uint32_t a0 = first + 2 * k, c0 = first + 2 * ((k + 1) % kRingSides);
        b.Quad(a0, c0, c0 + 1, a0 + 1);
      }
    };
    ring(2.6e-3f, 3.2e-3f, eng::Rgba(16, 16, 20));
    ring(3.2e-3f, 4.4e-3f, eng::Rgba(255, 255, 255));
    ring(4.4e-3f, 5.0e-3f, eng::Rgba(16, 16, 20));
  }
  return b.mesh;
}

eng::Mesh MarkerMesh() {
  constexpr int kSides = 48;
  constexpr float kR = 0.020f, kHalfThick = 0.002f;
  const uint32_t face = eng::Rgba(30, 36, 48);
  const uint32_t rim = eng::Rgba(226, 228, 232);
  const uint32_t gold = eng::Rgba(246, 196, 58);
  Builder b;
  b.Disc(kR * 0.86f, -kHalfThick, -1, face, kSides);
  // A light ring around the face, and the edge and back of the disc.
  uint32_t first = uint32_t(b.mesh.vertices.size());
  for (int k = 0; k < kSides; ++k) {
    double a = 2 * kPi * k / kSides;
    eng::Vec3 dir{float(std::sin(a)), float(std::cos(a)), 0};
    b.Add(dir * (kR * 0.86f) + eng::Vec3(0, 0, -kHalfThick), {0, 0, -1}, rim);
    b.Add(dir * kR + eng::Vec3(0, 0, -kHalfThick), {0, 0, -1}, rim);
    b.Add(dir * kR + eng::Vec3(0, 0, -kHalfThick), dir, rim);
    b.Add(dir * kR + eng::Vec3(0, 0, kHalfThick), dir, rim);
  }
  for (int k = 0; k < kSides; ++k) {
    uint32_t a = first + 4 * k, c = first + 4 * ((k + 1) % kSides);
    b.Quad(a, c, c + 1, a + 1);
    b.Quad(a + 2, c + 2, c + 3, a + 3);
  }
  b.Disc(kR, kHalfThick, 1, face, kSides);

  // The dart, drawn diagonally across the face a little in front of it, tip up and right.
  const glm::vec2 axis = glm::normalize(glm::vec2(1, 1)), across{-axis.y, axis.x};
  const float z = -kHalfThick - 0.0002f;
  auto shape = [&](std::initializer_list<glm::vec2> outline) {  // (along, across) in mm
    std::vector<eng::Vec3> pts;
    for (glm::vec2 p : outline) pts.push_back(eng::Vec3((axis * p.x + across * p.y) * 1e-3f, z));
    b.Polygon(pts, {0, 0, -1}, gold);
  };
  shape({{-15, -5.5f}, {-10.5f, -5.5f}, {-6.5f, -1}, {-6.5f, 1}, {-10.5f, 5.5f}, {-15, 5.5f}});  // flights
  shape({{-7, -0.9f}, {-1.5f, -0.9f}, {-1.5f, 0.9f}, {-7, 0.9f}});                              // shaft
  shape({{-2, -1.6f}, {-1, -2.2f}, {7, -2.2f}, {8, -1.4f}, {8, 1.4f}, {7, 2.2f}, {-1, 2.2f}, {-2, 1.6f}});  // barrel
  shape({{8, -0.7f}, {15.5f, 0}, {8, 0.7f}});                                                    // point
  return b.mesh;
}

}  // namespace game
