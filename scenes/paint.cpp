// The software canvas: paths, coverage masks, compositing and text.
//
// [SECTION] colours and paints
// [SECTION] paths
// [SECTION] rasteriser (exact area coverage, accumulated per row)
// [SECTION] masks: blur, clip, union
// [SECTION] canvas: compositing
// [SECTION] text (stb_truetype outlines through the same rasteriser)
#include "scenes/paint.h"

#include "engine/font.h"
#include "engine/utf8.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

// The font rasteriser, compiled once in engine/font.cpp.
#include <stb_truetype.h>

namespace art {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTolerance = 0.15f;  // how far a flattened curve may stray, in pixels

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Ordered dither in (0, 1): gradients on dark screens would band in 8 bits without it.
float Dither(int x, int y) {
  // The sixteen entries are 0 to 15, each used once, so the offsets run from 1/32 to 31/32 and
  // average one half. Masking with 3 repeats the tile every four pixels, for negative coordinates
  // too.
  static constexpr uint8_t kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (kBayer[y & 3][x & 3] + 0.5f) / 16.f;
}

// The cast truncates, so the dither decides which way a fraction goes: 0.5 becomes 127.5, which
// gives 127 where the dither is below one half and 128 elsewhere. The ends stay exact, as 0 plus a
// dither below 1 truncates to 0 and anything over 255 is cut. A dither of 0.5 is plain rounding.
uint8_t ToByte(float v, float dither) { return uint8_t(std::min(std::max(v * 255.f + dither, 0.f), 255.f)); }

int ArcSteps(float radius, float sweep) {
  float r = std::max(radius, 0.5f);
  float step = 2 * std::acos(std::max(-1.f, 1 - kTolerance / r));
  int n = int(std::ceil(std::fabs(sweep) / std::max(step, 1e-3f)));
  return std::clamp(n, 2, 2048);
}

}  // namespace

// [SECTION] colours and paints -------------------------------------------------------------

Color Mix(Color a, Color b, float t) {
  // Blends the straight, not premultiplied, channels and does not clamp t; Ramp clamps its own t
  // before it comes here.
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color Alpha(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }
Color Shade(Color c, float k) { return {Clamp01(c.r * k), Clamp01(c.g * k), Clamp01(c.b * k), c.a}; }
// The white it mixes towards carries the colour's own alpha, so lightening leaves the transparency
// as it was.
Color Lighten(Color c, float t) { return Mix(c, {1, 1, 1, c.a}, t); }

Paint::Paint(Color c) { c_[0] = c; }

// Stores the direction divided by its squared length, so the dot product with (point - from) is 0
// at `from` and 1 at `to`. From (0, 0) to (0, 100), dir_ is (0, 0.01) and y = 25 reads the ramp at
// 0.25. The floor on the length avoids a division by zero: for equal points dir_ is zero and the
// whole plane takes colour a.
Paint Paint::Linear(Vec2 from, Color a, Vec2 to, Color b) {
  Paint p;
  p.kind_ = Kind::Linear;
  p.p0_ = from;
  Vec2 d = to - from;
  float len2 = std::max(glm::dot(d, d), 1e-6f);
  p.dir_ = d / len2;
  p.stops_ = 2;
  p.t_[0] = 0, p.t_[1] = 1;
  p.c_[0] = a, p.c_[1] = b;
  return p;
}

Paint Paint::Vertical(float y0, Color top, float y1, Color bottom) {
  return Linear({0, y0}, top, {0, y1}, bottom);
}

Paint Paint::Radial(Vec2 center, float radius, Color inner, Color outer) {
  Paint p;
  p.kind_ = Kind::Radial;
  p.p0_ = center;
  // A radial paint has no direction, so dir_.x holds the inverse radius instead; At and Sampler
  // multiply the distance by it to get the ramp position.
  p.dir_ = {1.f / std::max(radius, 1e-3f), 0};
  p.stops_ = 2;
  p.t_[0] = 0, p.t_[1] = 1;
  p.c_[0] = inner, p.c_[1] = outer;
  return p;
}

// Inserts the stop just before the last one, which stays the end of the ramp at 1: Stop(0.3, c) on
// a fresh gradient gives the positions 0, 0.3, 1. Nothing is sorted, so several stops have to be
// added in rising order of t. A solid paint, or one that already has four stops, is left
// unchanged.
Paint& Paint::Stop(float t, Color c) {
  if (kind_ == Kind::Solid || stops_ >= 4) return *this;
  t_[stops_] = t_[stops_ - 1], c_[stops_] = c_[stops_ - 1];
  t_[stops_ - 1] = t, c_[stops_ - 1] = c;
  ++stops_;
  return *this;
}

Color Paint::Ramp(float t) const {
  t = Clamp01(t);
  // With two stops the positions are 0 and 1, as Linear and Radial set them, so t is the blend
  // factor itself and no search is needed.
  if (stops_ == 2) return Mix(c_[0], c_[1], t);
  for (int i = 1; i < stops_; ++i) {
    if (t <= t_[i]) {
      float span = t_[i] - t_[i - 1];
      // Two stops at the same position have no span; taking the later colour avoids dividing zero
      // by zero.
      return Mix(c_[i - 1], c_[i], span > 0 ? (t - t_[i - 1]) / span : 1.f);
    }
  }
  return c_[stops_ - 1];
}

Color Paint::At(float x, float y) const {
  switch (kind_) {
    case Kind::Solid: return c_[0];
    case Kind::Linear: return Ramp((x - p0_.x) * dir_.x + (y - p0_.y) * dir_.y);
    case Kind::Radial: {
      float dx = x - p0_.x, dy = y - p0_.y;
      return Ramp(std::sqrt(dx * dx + dy * dy) * dir_.x);
    }
  }
  return c_[0];
}

// Blending between two colours of alpha 1 gives alpha 1 again, so checking the stops alone is
// enough.
bool Paint::opaque() const {
  int n = kind_ == Kind::Solid ? 1 : stops_;
  for (int i = 0; i < n; ++i)
    if (c_[i].a < 1) return false;
  return true;
}

// The last two values are the translation that leaves `about` where it is after the turn. As y
// grows downwards on the canvas, a positive angle turns clockwise on the screen.
Affine Affine::Rotate(float radians, Vec2 about) {
  float c = std::cos(radians), s = std::sin(radians);
  return {c, -s, s, c, about.x - c * about.x + s * about.y, about.y - s * about.x - c * about.y};
}

Affine Affine::Scale(float sx, float sy, Vec2 about) {
  return {sx, 0, 0, sy, about.x - sx * about.x, about.y - sy * about.y};
}

// [SECTION] paths --------------------------------------------------------------------------

std::vector<Vec2>& Path::Current() {
  // Drawing on after Close, or on an empty path, begins a new contour; it does not continue from
  // the closed contour's start. The reference returned is good only until contours_ next grows.
  if (!open_ || contours_.empty()) {
    contours_.emplace_back();
    open_ = true;
  }
  return contours_.back();
}

Path& Path::MoveTo(Vec2 p) {
  contours_.push_back({p});
  open_ = true;
  return *this;
}

Path& Path::LineTo(Vec2 p) {
  Current().push_back(p);
  return *this;
}

Path& Path::QuadTo(Vec2 c, Vec2 p) {
  auto& pts = Current();
  // A curve with no point before it starts from its control point, so there is a value to
  // interpolate from.
  Vec2 p0 = pts.empty() ? c : pts.back();
  // This is the curve's greatest distance from its chord. Cutting it into n equal parts divides
  // that by n squared, hence the square root: a deviation of 2 pixels over the tolerance of 0.15
  // is 13.3, whose root rounds up to 4 segments.
  float dev = glm::length(p0 - 2.f * c + p) / 4;
  int n = std::clamp(int(std::ceil(std::sqrt(dev / kTolerance))), 1, 64);
  // Starts at 1 because the point for t = 0 is already the last one in the contour.
  for (int i = 1; i <= n; ++i) {
    float t = float(i) / float(n), u = 1 - t;
    pts.push_back(u * u * p0 + 2 * u * t * c + t * t * p);
  }
  return *this;
}

Path& Path::CubicTo(Vec2 c1, Vec2 c2, Vec2 p) {
  auto& pts = Current();
  Vec2 p0 = pts.empty() ? c1 : pts.back();
  // The same bound for a cubic: the larger of its two second differences, times 3 * 2 / 8. The
  // factor for a quadratic, 2 * 1 / 8, is the quarter used in QuadTo.
  float dev = std::max(glm::length(p0 - 2.f * c1 + c2), glm::length(c1 - 2.f * c2 + p)) * 0.75f;
  int n = std::clamp(int(std::ceil(std::sqrt(dev / kTolerance))), 1, 96);
  for (int i = 1; i <= n; ++i) {
    float t = float(i) / float(n), u = 1 - t;
    pts.push_back(u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p);
  }
  return *this;
}

Path& Path::Close() {
  // No closing edge is stored. Accumulate and Stroked both join the last point to the first
  // themselves; Close only makes the next LineTo or curve begin a new contour.
  open_ = false;
  return *this;
}

Path& Path::Rect(Box b) {
  // The corners run clockwise on the screen, the same way as RoundRect and Ellipse. Direction
  // matters when shapes share a path: areas wound alike add up, areas wound oppositely cancel.
  contours_.push_back({{b.x, b.y}, {b.right(), b.y}, {b.right(), b.bottom()}, {b.x, b.bottom()}});
  open_ = false;
  return *this;
}

Path& Path::RoundRect(Box b, float radius) { return RoundRect(b, radius, radius, radius, radius); }

Path& Path::RoundRect(Box b, float tl, float tr, float br, float bl) {
  if (b.w <= 0 || b.h <= 0) return *this;
  // A radius above half the shorter side would make neighbouring corners overlap, so each is cut
  // to that. With all four at the limit the shape becomes a capsule, or a circle if the box is
  // square.
  float lim = b.minSide() / 2;
  float r[4] = {std::clamp(tl, 0.f, lim), std::clamp(tr, 0.f, lim), std::clamp(br, 0.f, lim),
                std::clamp(bl, 0.f, lim)};
  Vec2 centers[4] = {{b.x + r[0], b.y + r[0]},
                     {b.right() - r[1], b.y + r[1]},
                     {b.right() - r[2], b.bottom() - r[2]},
                     {b.x + r[3], b.bottom() - r[3]}};
  std::vector<Vec2> pts;
  for (int k = 0; k < 4; ++k) {
    float a0 = kPi + float(k) * kPi / 2;  // top left corner starts pointing left
    if (r[k] <= 0) {
      // With no radius the corner's centre is the corner itself, so one point does.
      pts.push_back(centers[k]);
      continue;
    }
    int n = ArcSteps(r[k], kPi / 2);
    for (int i = 0; i <= n; ++i) {
      float a = a0 + kPi / 2 * float(i) / float(n);
      pts.push_back(centers[k] + r[k] * Vec2(std::cos(a), std::sin(a)));
    }
  }
  contours_.push_back(std::move(pts));
  open_ = false;
  return *this;
}

Path& Path::Ellipse(Vec2 c, float rx, float ry) {
  // The larger radius sets the step count, so the flatter axis gets more points than it needs. At
  // least 8 are used so that a very small ellipse still looks round. The start is not repeated at
  // the end, since contours wrap round.
  int n = std::max(ArcSteps(std::max(rx, ry), 2 * kPi), 8);
  std::vector<Vec2> pts(n);
  for (int i = 0; i < n; ++i) {
    float a = 2 * kPi * float(i) / float(n);
    pts[i] = c + Vec2(rx * std::cos(a), ry * std::sin(a));
  }
  contours_.push_back(std::move(pts));
  open_ = false;
  return *this;
}

// The hole works through its direction: reversed, its signed area cancels the disc's and the
// coverage inside sums to 0. Wound the same way, it would add up to 2 and be clamped to 1, filling
// the hole.
Path& Path::Ring(Vec2 c, float inner, float outer) {
  Ellipse(c, outer, outer);
  if (inner > 0) {
    Path hole;
    hole.Ellipse(c, inner, inner);
    Append(hole.Reversed());
  }
  return *this;
}

// One contour goes out along the outer arc from a0 to a1 and back along the inner arc from a1 to
// a0, the wrap from last to first point making the second straight side. With no inner radius it
// returns through the centre, which gives a pie slice.
Path& Path::Sector(Vec2 c, float inner, float outer, float a0, float a1) {
  std::vector<Vec2> pts;
  int n = ArcSteps(outer, a1 - a0);
  for (int i = 0; i <= n; ++i) {
    float a = a0 + (a1 - a0) * float(i) / float(n);
    pts.push_back(c + outer * Vec2(std::cos(a), std::sin(a)));
  }
  if (inner > 0) {
    int m = ArcSteps(inner, a1 - a0);
    for (int i = m; i >= 0; --i) {
      float a = a0 + (a1 - a0) * float(i) / float(m);
      pts.push_back(c + inner * Vec2(std::cos(a), std::sin(a)));
    }
  } else {
    pts.push_back(c);
  }
  contours_.push_back(std::move(pts));
  open_ = false;
  return *this;
}

Path& Path::Polygon(std::span<const Vec2> points) {
  contours_.emplace_back(points.begin(), points.end());
  open_ = false;
  return *this;
}

// The vertices alternate between the two radii, beginning with an outer one straight up, at -90
// degrees. Five points make 10 vertices, 36 degrees apart.
Path& Path::Star(Vec2 c, float outer, float inner, int points) {
  std::vector<Vec2> pts;
  for (int i = 0; i < 2 * points; ++i) {
    float a = -kPi / 2 + kPi * float(i) / float(points);
    float r = (i % 2) ? inner : outer;
    pts.push_back(c + r * Vec2(std::cos(a), std::sin(a)));
  }
  contours_.push_back(std::move(pts));
  open_ = false;
  return *this;
}

// Builds a capsule as one contour: a half circle round b from one side of the line to the other,
// then a half circle round a back again. The wrap and the step between the two arcs are the
// straight sides, so the round ends reach half the width past a and b.
Path& Path::Line(Vec2 a, Vec2 b, float width) {
  float h = width / 2;
  Vec2 d = b - a;
  float len = glm::length(d);
  // Too short a segment has no usable direction, and dividing by its length would blow up, so it
  // becomes a circle.
  if (len < 1e-4f) return Circle(a, h);
  d /= len;
  float an = std::atan2(d.x, -d.y);  // angle of the normal (-d.y, d.x)
  int n = ArcSteps(h, kPi);
  std::vector<Vec2> pts;
  pts.reserve(2 * n + 2);
  for (int i = 0; i <= n; ++i) {
    float t = an - kPi * float(i) / float(n);
    pts.push_back(b + h * Vec2(std::cos(t), std::sin(t)));
  }
  for (int i = 0; i <= n; ++i) {
    float t = an - kPi - kPi * float(i) / float(n);
    pts.push_back(a + h * Vec2(std::cos(t), std::sin(t)));
  }
  contours_.push_back(std::move(pts));
  open_ = false;
  return *this;
}

Path& Path::Append(const Path& other) {
  contours_.insert(contours_.end(), other.contours_.begin(), other.contours_.end());
  open_ = false;
  return *this;
}

// Every contour is stroked as a closed loop, since (i + 1) % n also joins the last point to the
// first. The round ends of neighbouring segments overlap at each corner and so form round joins.
Path Path::Stroked(float width) const {
  Path out;
  for (const auto& c : contours_) {
    size_t n = c.size();
    for (size_t i = 0; i < n; ++i) {
      const Vec2& a = c[i];
      const Vec2& b = c[(i + 1) % n];
      out.Line(a, b, width);
    }
  }
  return out;
}

// Moves points that are already flattened, so an enlargement also enlarges the error of the
// curves: scaled by 10, a stray of 0.15 pixels becomes 1.5. Shapes meant to be large are better
// built at their final size.
Path Path::Transformed(const Affine& t) const {
  Path out = *this;
  for (auto& c : out.contours_)
    for (auto& p : c) p = t(p);
  return out;
}

Path Path::Reversed() const {
  Path out = *this;
  for (auto& c : out.contours_) std::reverse(c.begin(), c.end());
  return out;
}

// A contour of a single point has no edges, and Accumulate skips it as well.
bool Path::empty() const {
  for (const auto& c : contours_)
    if (c.size() >= 2) return false;
  return true;
}

Box Path::Bounds() const {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const auto& c : contours_)
    for (const auto& p : c) {
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
  // Without a single point the starting extremes are still crossed over, and the box returned is
  // the default one.
  if (x1 < x0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// [SECTION] rasteriser ---------------------------------------------------------------------
// Each edge adds, to the cells it crosses, the signed area it sweeps to its right; a running
// sum along a row then gives each pixel's exact coverage. Coordinates are clamped to the
// mask horizontally (area left of the mask lands in its first column, which is exact).

namespace {

// In each row an edge deposits values that sum to its height there, signed by direction, split so
// that the running sum gives the area to its right. A downward edge at x = 2.25 across a whole row
// adds 0.75 to cell 2 and 0.25 to cell 3: pixel 2 is three quarters covered, and the pixels from 3
// on are full until another edge takes it back.
void AccumulateLine(float* acc, int stride, int w, int h, Vec2 p0, Vec2 p1) {
  // A horizontal edge sweeps no area, and its slope below would divide by zero.
  if (p0.y == p1.y) return;
  float dir = 1;
  // The walk goes downwards whichever way the edge ran; dir keeps the original direction, so that
  // the two sides of a shape cancel to its right.
  if (p0.y > p1.y) std::swap(p0, p1), dir = -1;
  if (p1.y <= 0 || p0.y >= float(h)) return;
  float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
  float x = p0.x;
  int ystart = 0;
  if (p0.y < 0) {
    // Skips the part above the mask by moving x along the slope to row 0: from y = -2 with a slope
    // of 0.5, x grows by 1.
    x -= p0.y * dxdy;
  } else {
    ystart = int(p0.y);
  }
  int yend = std::min(h, int(std::ceil(p1.y)));
  const float fw = float(w);
  for (int y = ystart; y < yend; ++y) {
    float* row = acc + size_t(y) * stride;
    float dy = std::min(float(y + 1), p1.y) - std::max(float(y), p0.y);
    float xnext = x + dxdy * dy;
    float d = dy * dir;
    // Only the copies used for this row are clamped. x itself goes on unclamped to the next row,
    // so an edge that leaves the mask sideways can come back in at the right place.
    float xa = std::clamp(x, 0.f, fw), xb = std::clamp(xnext, 0.f, fw);
    float x0 = std::min(xa, xb), x1 = std::max(xa, xb);
    float x0floor = std::floor(x0);
    int x0i = int(x0floor);
    float x1ceil = std::ceil(x1);
    int x1i = int(x1ceil);
    // Within one column, the area to the right of the edge depends only on its mean x, so the
    // share splits linearly between this cell and the next.
    if (x1i <= x0i + 1) {
      float xmf = 0.5f * (xa + xb) - x0floor;
      row[x0i] += d - d * xmf;
      row[x0i + 1] += d * xmf;
    } else {
      // The edge crosses several columns, and s is the share of its height in each. From x = 0.5
      // to 2.5 with d = 1, s is 0.5 and the cells get 0.0625, 0.4375, 0.4375 and 0.0625: the
      // running sum climbs through 0.0625, 0.5 and 0.9375 to 1. The pieces must sum to d, or the
      // error would run along the rest of the row.
      float s = 1.f / (x1 - x0);
      float x0f = x0 - x0floor;
      float a0 = 0.5f * s * (1 - x0f) * (1 - x0f);
      float x1f = x1 - x1ceil + 1;
      float am = 0.5f * s * x1f * x1f;
      row[x0i] += d * a0;
      if (x1i == x0i + 2) {
        row[x0i + 1] += d * (1 - a0 - am);
      } else {
        float a1 = s * (1.5f - x0f);
        row[x0i + 1] += d * (a1 - a0);
        for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += d * s;
        float a2 = a1 + float(x1i - x0i - 3) * s;
        row[x1i - 1] += d * (1 - a2 - am);
      }
      row[x1i] += d * am;
    }
    x = xnext;
  }
}

}  // namespace

namespace {

// The edges of a path accumulated over its pixel box (clipped to the canvas plus `pad`), in
// rows of w + 2 cells; a running sum along a row gives the coverage. False when empty.
struct Accumulation {
  int x0 = 0, y0 = 0, w = 0, h = 0, stride = 0;
  std::vector<float> cells;
};

// Over the columns [xLo, xHi) and rows [yLo, yHi) at most.
bool Accumulate(const Path& path, int xLo, int xHi, int yLo, int yHi, Accumulation& acc) {
  if (path.empty()) return false;
  Box b = path.Bounds();
  int x0 = std::max(xLo, int(std::floor(b.x)));
  int y0 = std::max(yLo, int(std::floor(b.y)));
  int x1 = std::min(xHi, int(std::ceil(b.right())) + 1);
  int y1 = std::min(yHi, int(std::ceil(b.bottom())) + 1);
  // A shape wholly outside the window yields false, and the callers then draw nothing or return an
  // empty mask.
  if (x1 <= x0 || y1 <= y0) return false;
  // The two spare cells per row take what AccumulateLine writes for an edge clamped to x = w: it
  // touches cells w and w + 1. Without them that would land in the next row, or past the buffer in
  // the last one.
  acc.x0 = x0, acc.y0 = y0, acc.w = x1 - x0, acc.h = y1 - y0, acc.stride = acc.w + 2;
  acc.cells.assign(size_t(acc.stride) * acc.h, 0.f);
  const Vec2 off{float(x0), float(y0)};
  for (const auto& c : path.contours()) {
    size_t n = c.size();
    if (n < 2) continue;
    // The index wraps, so the last point is joined to the first even if the contour was left open.
    // Rows need this: only with a closed outline does the running sum return to 0 on the far side.
    for (size_t i = 0; i < n; ++i)
      AccumulateLine(acc.cells.data(), acc.stride, acc.w, acc.h, c[i] - off, c[(i + 1) % n] - off);
  }
  return true;
}

}  // namespace

namespace {

// Takes over the buffer of `acc` by moving it, so `acc` must not be read for its cells afterwards.
Mask ToMask(Accumulation& acc) {
  Mask m;
  m.x0 = acc.x0, m.y0 = acc.y0, m.w = acc.w, m.h = acc.h;
  m.a = std::move(acc.cells);
  // Running sums along each row, packed down to the mask's own width in place (a row never
  // moves past its own start, so nothing unread is overwritten).
  for (int y = 0; y < m.h; ++y) {
    const float* row = m.a.data() + size_t(y) * acc.stride;
    float* out = m.a.data() + size_t(y) * m.w;
    float sum = 0;
    for (int x = 0; x < m.w; ++x) {
      sum += row[x];
      // Dropping the sign makes a shape's direction irrelevant on its own, and the limit of 1
      // merges overlapping parts wound the same way. Canvas::Fill applies the same rule without a
      // mask.
      float v = std::fabs(sum);
      out[x] = v > 1 ? 1.f : v;
    }
  }
  m.a.resize(size_t(m.w) * m.h);
  return m;
}

}  // namespace

// `pad` widens the window past the canvas on all sides, for shapes whose outside part still
// matters, as when a blur will spread it back in.
Mask Rasterize(const Path& path, int canvasW, int canvasH, int pad) {
  Accumulation acc;
  if (!Accumulate(path, -pad, canvasW + pad, -pad, canvasH + pad, acc)) return {};
  return ToMask(acc);
}

// The same for the rows this canvas holds: rowReach adds rows above and below the band, which a
// later blur can carry into it. The limits of the whole picture plus `pad` still apply.
Mask Canvas::Rasterize(const Path& path, int rowReach, int pad) const {
  Accumulation acc;
  if (!Accumulate(path, -pad, width() + pad, std::max(-pad, rowBegin_ - rowReach),
                  std::min(height() + pad, rowEnd_ + rowReach), acc))
    return {};
  return ToMask(acc);
}

// [SECTION] masks --------------------------------------------------------------------------

namespace {

// One box-filter pass of half-width k along a row of n values (in place).
void BoxRow(float* v, int n, int k, std::vector<float>& tmp) {
  // The copy is needed because v is overwritten from the left while the window still has to
  // subtract old values there. Values past the ends count as zero and the divisor stays 2k + 1, so
  // with k = 1 the row 0, 3, 0 becomes 1, 1, 1.
  tmp.assign(v, v + n);
  const float inv = 1.f / float(2 * k + 1);
  float sum = 0;
  for (int i = 0; i <= k && i < n; ++i) sum += tmp[i];
  for (int i = 0; i < n; ++i) {
    v[i] = sum * inv;
    int add = i + k + 1, sub = i - k;
    if (add < n) sum += tmp[add];
    if (sub >= 0) sum -= tmp[sub];
  }
}

// The same down the columns of a w × h grid, from src into dst, a row at a time (kind to the
// cache): a running sum per column over the window of rows.
void BoxColumns(const float* src, float* dst, int w, int h, int k, std::vector<float>& sum) {
  // src and dst must be different buffers: a source row is read again, to be subtracted, after the
  // output row at its own height has been written.
  sum.assign(w, 0.f);
  const float inv = 1.f / float(2 * k + 1);
  auto addRow = [&](int r, float sign) {
    const float* row = src + size_t(r) * w;
    for (int x = 0; x < w; ++x) sum[x] += sign * row[x];
  };
  for (int r = 0; r <= k && r < h; ++r) addRow(r, 1);
  for (int y = 0; y < h; ++y) {
    float* out = dst + size_t(y) * w;
    for (int x = 0; x < w; ++x) out[x] = sum[x] * inv;
    if (y + k + 1 < h) addRow(y + k + 1, 1);
    if (y - k >= 0) addRow(y - k, -1);
  }
}

}  // namespace

// Three box passes in each direction come close to a Gaussian blur at a cost that does not depend
// on the radius. A radius of 5 gives k = 3, so three windows of 7 pixels, and the mask grows by 3k
// = 9 on each side, just as far as the passes can spread. Under half a pixel the mask is returned
// as it is.
Mask Mask::Blurred(float radius) const {
  if (empty() || radius < 0.5f) return *this;
  int k = std::max(1, int(std::lround(radius / 1.7f)));
  int grow = 3 * k;
  Mask out;
  out.x0 = x0 - grow, out.y0 = y0 - grow, out.w = w + 2 * grow, out.h = h + 2 * grow;
  out.a.assign(size_t(out.w) * out.h, 0.f);
  for (int y = 0; y < h; ++y)
    std::copy_n(a.data() + size_t(y) * w, w, out.a.data() + size_t(y + grow) * out.w + grow);
  std::vector<float> tmp, sum;
  // The row passes can skip the added margin above and below, which is still zero; the column
  // passes fill it afterwards.
  for (int y = grow; y < grow + h; ++y)
    for (int pass = 0; pass < 3; ++pass) BoxRow(out.a.data() + size_t(y) * out.w, out.w, k, tmp);
  std::vector<float> other(out.a.size());
  BoxColumns(out.a.data(), other.data(), out.w, out.h, k, sum);
  BoxColumns(other.data(), out.a.data(), out.w, out.h, k, sum);
  BoxColumns(out.a.data(), other.data(), out.w, out.h, k, sum);
  // Three passes alternate between the two buffers, so the result ends up in `other`.
  out.a.swap(other);
  return out;
}

// Coverages are multiplied, so a pixel half inside each mask gets a quarter. Only the common box
// is kept, and masks that do not meet give an empty one.
Mask Mask::Intersect(const Mask& clip) const {
  Mask out;
  int ax = std::max(x0, clip.x0), ay = std::max(y0, clip.y0);
  int bx = std::min(x0 + w, clip.x0 + clip.w), by = std::min(y0 + h, clip.y0 + clip.h);
  if (bx <= ax || by <= ay) return out;
  out.x0 = ax, out.y0 = ay, out.w = bx - ax, out.h = by - ay;
  out.a.resize(size_t(out.w) * out.h);
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) out.a[size_t(y) * out.w + x] = At(ax + x, ay + y) * clip.At(ax + x, ay + y);
  return out;
}

// Takes the larger coverage instead of the sum, so that soft edges lying on each other do not grow
// heavier. The result spans the box round both masks.
Mask Mask::Union(const Mask& other) const {
  if (other.empty()) return *this;
  if (empty()) return other;
  Mask out;
  out.x0 = std::min(x0, other.x0), out.y0 = std::min(y0, other.y0);
  out.w = std::max(x0 + w, other.x0 + other.w) - out.x0;
  out.h = std::max(y0 + h, other.y0 + other.h) - out.y0;
  out.a.resize(size_t(out.w) * out.h);
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) {
      int cx = out.x0 + x, cy = out.y0 + y;
      out.a[size_t(y) * out.w + x] = std::max(At(cx, cy), other.At(cx, cy));
    }
  return out;
}

// [SECTION] canvas -------------------------------------------------------------------------

namespace {

constexpr float kInv255 = 1.f / 255.f;

// The dither of a row: four values, picked by x & 3.
const float* DitherRow(int y) {
  // Built on the first call and kept for the whole run, so the pointers handed out stay valid.
  static const auto table = [] {
    std::array<float, 16> t{};
    for (int yy = 0; yy < 4; ++yy)
      for (int xx = 0; xx < 4; ++xx) t[size_t(yy) * 4 + xx] = Dither(xx, yy);
    return t;
  }();
  return table.data() + (y & 3) * 4;
}

// Source-over of colour `s` with alpha `sa` onto one straight-alpha pixel.
[[gnu::always_inline]] inline void Over(uint8_t* p, const Color& s, float sa, float dither) {
  if (sa <= 0.0005f) return;
  // An almost opaque source replaces the pixel without reading it. Fill relies on this when it
  // writes into an uninitialised group of four pixels.
  if (sa >= 0.9995f) {
    p[0] = ToByte(s.r, dither), p[1] = ToByte(s.g, dither), p[2] = ToByte(s.b, dither), p[3] = 255;
    return;
  }
  if (p[3] == 255) {  // onto an opaque pixel (the common case): in integers, still dithered
    // Alpha becomes 0 to 256 so that the division is a shift, and the dither fills the fraction
    // that is cut off: one level of difference at half alpha is 128, and it moves the pixel only
    // where d is 128 or more. The alpha byte stays 255 and needs no write.
    const int a = int(sa * 256.f + 0.5f), d = int(dither * 256.f);
    const int sr = int(s.r * 255.f + 0.5f), sg = int(s.g * 255.f + 0.5f), sb = int(s.b * 255.f + 0.5f);
    p[0] = uint8_t(p[0] + (((sr - p[0]) * a + d) >> 8));
    p[1] = uint8_t(p[1] + (((sg - p[1]) * a + d) >> 8));
    p[2] = uint8_t(p[2] + (((sb - p[2]) * a + d) >> 8));
    return;
  }
  float dr = float(p[0]) * kInv255, dg = float(p[1]) * kInv255, db = float(p[2]) * kInv255;
  float da = float(p[3]) * kInv255;
  // Colours are stored unmultiplied, so the weighted sum is divided by the new alpha. Half alpha
  // over half alpha gives 0.75, with weights 0.5 and 0.25: two thirds of the new colour, one third
  // of the old. The early return for tiny alphas keeps `a` above zero.
  float a = sa + da * (1 - sa);
  float k = da * (1 - sa);
  float inv = 1.f / a;
  p[0] = ToByte((s.r * sa + dr * k) * inv, dither);
  p[1] = ToByte((s.g * sa + dg * k) * inv, dither);
  p[2] = ToByte((s.b * sa + db * k) * inv, dither);
  // Alpha is rounded plainly, so the dither pattern does not show up in the transparency.
  p[3] = ToByte(a, 0.5f);
}

// A colour prepared for many pixels: its bytes, for blending onto opaque pixels in integers.
struct Bytes {
  int r, g, b;
  explicit Bytes(const Color& c)
      : r(int(c.r * 255.f + 0.5f)), g(int(c.g * 255.f + 0.5f)), b(int(c.b * 255.f + 0.5f)) {}
};

// Over() for a row-constant colour: opaque pixels take the integer path with no conversions.
[[gnu::always_inline]] inline void OverRow(uint8_t* p, const Color& s, const Bytes& b, float sa, float dither) {
  // The limits are the same as in Over, so a pixel comes out alike whichever of the two functions
  // draws it.
  if (p[3] == 255 && sa < 0.9995f) {
    if (sa <= 0.0005f) return;
    const int a = int(sa * 256.f + 0.5f), d = int(dither * 256.f);
    p[0] = uint8_t(p[0] + (((b.r - p[0]) * a + d) >> 8));
    p[1] = uint8_t(p[1] + (((b.g - p[1]) * a + d) >> 8));
    p[2] = uint8_t(p[2] + (((b.b - p[2]) * a + d) >> 8));
    return;
  }
  Over(p, s, sa, dither);
}

}  // namespace

// Reads a paint pixel by pixel, a row at a time: vertical gradients once per row, radial
// ones through a table over the squared distance (no square root per pixel).
class Sampler {
 public:
  explicit Sampler(const Paint& p) : p_(p) {
    if (p.kind_ == Paint::Kind::Radial) {
      lut_.resize(kLut + 1);
      // Entry i stands for the squared relative distance i / 2048, so the one square root per
      // entry is taken here. Half way out the square is 0.25, which is entry 512 and holds the
      // ramp at 0.5.
      for (int i = 0; i <= kLut; ++i) lut_[i] = p.Ramp(std::sqrt(float(i) / float(kLut)));
    }
  }
  bool perRow() const { return p_.rowConstant(); }
  // Has to be called for each row before At: it sets the y that At uses and, for a paint that is
  // constant along a row, the one colour of that row.
  void Row(float fy) {
    fy_ = fy;
    if (perRow()) c_ = p_.At(0.5f, fy);
  }
  Color At(float fx) const {
    switch (p_.kind_) {
      case Paint::Kind::Solid: return c_;
      case Paint::Kind::Linear:
        return p_.dir_.x == 0 ? c_ : p_.Ramp((fx - p_.p0_.x) * p_.dir_.x + (fy_ - p_.p0_.y) * p_.dir_.y);
      case Paint::Kind::Radial: {
        float dx = fx - p_.p0_.x, dy = fy_ - p_.p0_.y;
        float t2 = (dx * dx + dy * dy) * p_.dir_.x * p_.dir_.x;
        // Beyond the radius the last entry answers, which is the outer colour, as Ramp's clamp
        // would give.
        return lut_[t2 >= 1 ? kLut : size_t(t2 * float(kLut) + 0.5f)];
      }
    }
    return c_;
  }

 private:
  static constexpr int kLut = 2048;
  // Only a reference, so the paint must outlive the sampler.
  const Paint& p_;
  std::vector<Color> lut_;
  Color c_;
  float fy_ = 0;
};

// The canvas owns its picture here and covers all of its rows. A size below 1 is raised to 1, and
// resize leaves the pixels at zero, so without a visible clear colour it starts fully transparent.
Canvas::Canvas(int width, int height, Color clear) : img_(&image_) {
  image_.width = std::max(width, 1);
  image_.height = std::max(height, 1);
  image_.rgba.resize(size_t(image_.width) * image_.height * 4);
  height_ = rowEnd_ = image_.height;
  if (clear.a > 0) Clear(clear);
}

// Draws into the caller's image, which must outlive the canvas and holds only some rows of a
// taller picture. Coordinates remain those of the whole picture: with height 100, rowBegin 40 and
// a band 30 high, rows 40 to 69 are written and others are clipped.
Canvas::Canvas(eng::Image& band, int height, int rowBegin)
    : img_(&band), height_(std::max(height, 1)), rowBegin_(std::clamp(rowBegin, 0, height_)),
      rowEnd_(std::clamp(rowBegin + band.height, rowBegin_, height_)) {}

void Canvas::Clear(Color c) {
  const int W = width();
  for (int y = rowBegin_; y < rowEnd_; ++y) {
    const float* dith = DitherRow(y);
    uint8_t quad[16];
    for (int i = 0; i < 4; ++i) {
      // Overwrites instead of blending, transparency included. The dither repeats every four
      // pixels, so four finished pixels are enough to copy along the row.
      quad[4 * i] = ToByte(c.r, dith[i]), quad[4 * i + 1] = ToByte(c.g, dith[i]), quad[4 * i + 2] = ToByte(c.b, dith[i]);
      quad[4 * i + 3] = ToByte(c.a, 0.5f);
    }
    uint8_t* row = Row(y);
    for (int x = 0; x < W; ++x) std::memcpy(row + size_t(x) * 4, quad + 4 * (x & 3), 4);
  }
}

void Canvas::Draw(const Mask& mask, const Paint& paint, float opacity) {
  if (mask.empty() || opacity <= 0) return;
  const int W = width();
  int xa = std::max(0, mask.x0), xb = std::min(W, mask.x0 + mask.w);
  int ya = std::max(rowBegin_, mask.y0), yb = std::min(rowEnd_, mask.y0 + mask.h);
  Sampler sampler(paint);
  const bool perRow = sampler.perRow();
  for (int y = ya; y < yb; ++y) {
    // Shifted back by the mask's left edge, so the canvas x indexes the coverage directly.
    const float* cov = mask.a.data() + size_t(y - mask.y0) * mask.w - mask.x0;
    uint8_t* row = Row(y);
    const float* dith = DitherRow(y);
    sampler.Row(float(y) + 0.5f);
    Color c = sampler.At(0.5f);
    float ca = c.a * opacity;
    const Bytes bytes(c);
    for (int x = xa; x < xb; ++x) {
      float k = cov[x];
      if (k <= 0) continue;
      if (perRow) {
        OverRow(row + size_t(x) * 4, c, bytes, ca * k, dith[x & 3]);
        continue;
      }
      // Paints that vary along the row are sampled anew for each covered pixel, at its centre; the
      // colour read before the loop serves only the row-constant case.
      c = sampler.At(float(x) + 0.5f), ca = c.a * opacity;
      Over(row + size_t(x) * 4, c, ca * k, dith[x & 3]);
    }
  }
}

void Canvas::Fill(const Paint& paint) {
  const int W = width();
  Sampler sampler(paint);
  const bool perRow = sampler.perRow();
  for (int y = rowBegin_; y < rowEnd_; ++y) {
    uint8_t* row = Row(y);
    const float* dith = DitherRow(y);
    sampler.Row(float(y) + 0.5f);
    Color c = sampler.At(0.5f);
    if (perRow && c.a >= 0.9995f) {  // an opaque row: four dithered pixels, repeated
      uint8_t quad[16];
      for (int i = 0; i < 4; ++i) Over(quad + 4 * i, c, 1, dith[i]);
      for (int x = 0; x < W; ++x) std::memcpy(row + size_t(x) * 4, quad + 4 * (x & 3), 4);
      continue;
    }
    for (int x = 0; x < W; ++x) {
      if (!perRow) c = sampler.At(float(x) + 0.5f);
      Over(row + size_t(x) * 4, c, c.a, dith[x & 3]);
    }
  }
}

void Canvas::Fill(const Path& path, const Paint& paint, float opacity) {
  // Rasterise and composite in one go, a row at a time, without a mask in between.
  Accumulation acc;
  // No padding is needed here: nothing is blurred, and an edge left of the canvas is clamped into
  // the first column, so the running sums start right.
  if (opacity <= 0 || !Accumulate(path, 0, width(), rowBegin_, rowEnd_, acc)) return;
  Sampler sampler(paint);
  const bool perRow = sampler.perRow();
  for (int y = 0; y < acc.h; ++y) {
    const int cy = acc.y0 + y;
    const float* cells = acc.cells.data() + size_t(y) * acc.stride;
    uint8_t* row = Row(cy);
    const float* dith = DitherRow(cy);
    sampler.Row(float(cy) + 0.5f);
    Color c = sampler.At(0.5f);
    float ca = c.a * opacity;
    // Fully covered pixels of an opaque row are four dithered pixels, repeated.
    const bool solidRow = perRow && ca >= 0.9995f;
    const Bytes bytes(c);
    uint8_t quad[16];
    if (solidRow)
      for (int i = 0; i < 4; ++i) Over(quad + 4 * i, c, 1, dith[i]);
    float sum = 0;
    for (int x = 0; x < acc.w; ++x) {
      sum += cells[x];
      float k = std::min(std::fabs(sum), 1.f);
      // The skip comes after the cell has been added to the sum; leaving a cell out would shift
      // the coverage of the rest of the row.
      if (k < 0.0005f) continue;
      const int cx = acc.x0 + x;
      if (solidRow && k >= 0.9995f) {
        std::memcpy(row + size_t(cx) * 4, quad + 4 * (cx & 3), 4);
        continue;
      }
      if (perRow) {
        OverRow(row + size_t(cx) * 4, c, bytes, ca * k, dith[cx & 3]);
        continue;
      }
      c = sampler.At(float(cx) + 0.5f), ca = c.a * opacity;
      Over(row + size_t(cx) * 4, c, ca * k, dith[cx & 3]);
    }
  }
}

namespace {

// How many pixels round a shape its shadow, moved by `offset` and blurred by `blur`, reaches.
int ShadowReach(Vec2 offset, float blur) {
  // Blurred spreads by three times blur / 1.7 rounded, about 1.8 times the blur, which the factor
  // 2 and the extra 2 pixels cover. A blur of 10 moved by (0, 4) gives 26.
  return int(std::ceil(blur * 2 + std::max(std::fabs(offset.x), std::fabs(offset.y)))) + 2;
}

}  // namespace

void Canvas::Fill(const Path& path, const Paint& paint, const Mask& clip, float opacity) {
  Draw(Rasterize(path).Intersect(clip), paint, opacity);
}

void Canvas::Stroke(const Path& path, float w, const Paint& paint, float opacity) {
  Fill(path.Stroked(w), paint, opacity);
}

void Canvas::Shadow(const Path& path, Vec2 offset, float blur, Color color) {
  const int pad = ShadowReach(offset, blur);
  // The padding keeps the part of the shape just outside the canvas, or outside the band, as its
  // blur still falls on visible pixels. Without it the shadow would fade towards the edge.
  Mask m = Rasterize(path.Transformed(Affine::Translate(offset.x, offset.y)), pad, pad);
  Draw(m.Blurred(blur), color);
}

void Canvas::Shadow(Box box, float radius, Vec2 offset, float blur, Color color, bool hollow) {
  // A blurred edge is close to a smoothstep across the signed distance to the shape.
  const float soft = std::max(0.75f, blur * 1.2f);
  const Vec2 c = box.center() + offset;
  const Vec2 half{box.w / 2, box.h / 2};
  const float r = std::clamp(radius, 0.f, std::min(half.x, half.y));
  // The rectangle through the centres of the corner arcs. The distance to it minus r is the
  // distance to the rounded box.
  const Vec2 core = half - Vec2(r);
  const int W = width();
  int xa = std::max(0, int(std::floor(c.x - half.x - soft))), xb = std::min(W, int(std::ceil(c.x + half.x + soft)));
  int ya = std::max(rowBegin_, int(std::floor(c.y - half.y - soft)));
  int yb = std::min(rowEnd_, int(std::ceil(c.y + half.y + soft)));
  const Bytes bytes(color);
  // Deep inside, the shape itself will cover the shadow.
  const float keep = soft + std::max(std::fabs(offset.x), std::fabs(offset.y)) + 1;
  for (int y = ya; y < yb; ++y) {
    float qy = std::fabs(float(y) + 0.5f - c.y) - core.y;
    int skipA = xb, skipB = xb;
    if (hollow && qy < -keep) {
      skipA = int(std::ceil(c.x - half.x + keep)), skipB = int(std::floor(c.x + half.x - keep));
    }
    uint8_t* row = Row(y);
    const float* dith = DitherRow(y);
    for (int x = xa; x < xb; ++x) {
      if (x == skipA && skipB > skipA) x = skipB;
      float qx = std::fabs(float(x) + 0.5f - c.x) - core.x;
      float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
      // The signed distance, negative inside. Beyond a corner it needs the square root; beside a
      // side only one of ox and oy is nonzero and the sum will do. With half size (50, 20) and r =
      // 10 the core is (40, 10), and a point 50 to the right of the centre gets 10 + 0 - 10 = 0,
      // exactly on the outline.
      float d = (ox > 0 && oy > 0 ? std::sqrt(ox * ox + oy * oy) : ox + oy) + std::min(std::max(qx, qy), 0.f) - r;
      float t = Clamp01((d + soft) / (2 * soft));
      // Full strength at `soft` inside the outline, one half on it, and nothing from `soft`
      // outside on.
      float a = 1 - t * t * (3 - 2 * t);
      if (a > 0) OverRow(row + size_t(x) * 4, color, bytes, color.a * a, dith[x & 3]);
    }
  }
}

Color Canvas::Pixel(int x, int y) const {
  // Positions off the canvas, and rows that this band does not hold, read as fully transparent.
  if (x < 0 || y < rowBegin_ || x >= width() || y >= rowEnd_) return {0, 0, 0, 0};
  const uint8_t* p = img_->rgba.data() + (size_t(y - rowBegin_) * width() + x) * 4;
  return {float(p[0]) * kInv255, float(p[1]) * kInv255, float(p[2]) * kInv255, float(p[3]) * kInv255};
}

// [SECTION] text ---------------------------------------------------------------------------

namespace {

struct Font {
  stbtt_fontinfo info{};
  // The height of a capital H in font units, by which cap heights become scales. It stays 1 if the
  // font gives no box for H, which keeps that division finite.
  float capUnits = 1;
  int placeholder = 0;  // the glyph a character the font lacks is drawn as
  bool ok = false;

  int Glyph(int cp) const {
    const int g = stbtt_FindGlyphIndex(&info, cp);
    if (!g && !full && eng::InFontRanges(char32_t(cp))) eng::DrewWithoutFullFont();  // painted again once it is here
    return g ? g : placeholder;
  }
  bool full = false;  // every character of the subset (in the browser, once it has come)
};

// The whole subset when it is here, else the part the browser build starts with.
const Font& TheFont() {
  static Font font;
  static const unsigned char* from = nullptr;
  const std::span<const unsigned char> full = eng::FullFontBytes();
  const std::span<const unsigned char> bytes = full.empty() ? eng::FontBytes() : full;
  // A changed address means that other font bytes are in use, so the font is set up again. Callers
  // hold a reference to the same static object and see the new contents.
  if (bytes.data() != from) {
    from = bytes.data();
    // Resetting first means a failed setup leaves ok false and nothing of the earlier font.
    // stb_truetype keeps a pointer to the bytes instead of copying them, so they have to stay in
    // memory.
    font = Font{};
    if (!bytes.empty() && stbtt_InitFont(&font.info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0))) {
      int x0, y0, x1, y1;
      if (stbtt_GetCodepointBox(&font.info, 'H', &x0, &y0, &x1, &y1) && y1 > 0) font.capUnits = float(y1);
      font.placeholder = stbtt_FindGlyphIndex(&font.info, int(eng::kPlaceholderChar));
      font.ok = true;
      font.full = !full.empty();
    }
  }
  return font;
}

// Decodes UTF-8; a broken sequence reads as U+FFFD and decoding goes on.
std::vector<int> Codepoints(std::string_view s) {
  std::vector<int> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The number of bytes that follow the first; -1 marks a byte that cannot start a character.
    int n = c < 0x80 ? 0 : (c & 0xe0) == 0xc0 ? 1 : (c & 0xf0) == 0xe0 ? 2 : (c & 0xf8) == 0xf0 ? 3 : -1;
    // The mask strips the length bits: with one following byte it is 0x1f. For 0xC3 0xA9 that
    // leaves 3, and the loop makes 3 * 64 + 41 = 233, which is é.
    int cp = n <= 0 ? c : c & (0x7f >> (n + 1));
    bool ok = n >= 0 && i + size_t(n) < s.size();
    for (int k = 1; ok && k <= n; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      ok = (cc & 0xc0) == 0x80;
      cp = cp << 6 | (cc & 0x3f);
    }
    if (!ok) {
      // Moves on by a single byte, so a good character right after a broken start is still read.
      out.push_back(0xfffd), ++i;
      continue;
    }
    out.push_back(cp);
    i += size_t(n) + 1;
  }
  return out;
}

// A character the game's font lacks, drawn by the platform's own text (eng::ForeignGlyphs, as
// the GUI draws it) where its outline would be: its bitmap, at 64 pixels from ascent to
// descent, once per character for the run. Null where the platform has nothing for it
// (headless runs: the placeholder's outline stays).
const eng::ForeignGlyph* ForeignGlyphFor(int cp) {
  constexpr float kPixels = 64;
  static std::map<int, std::optional<eng::ForeignGlyph>> drawn;
  if (!eng::ForeignGlyphs() || cp == int(eng::kPlaceholderChar)) return nullptr;
  auto it = drawn.find(cp);
  if (it == drawn.end()) {
    std::string unit;
    eng::AppendUtf8(unit, char32_t(cp));
    eng::ForeignGlyph g;
    // The size check guards BitmapMask, which indexes the coverage by width and height alone.
    const bool ok = eng::ForeignGlyphs()(unit, kPixels, 96, &g) && g.coverage.size() >= size_t(g.width) * size_t(g.height);
    // A failure is stored as well, as an empty entry, so the platform is asked only once for each
    // character.
    it = drawn.emplace(cp, ok ? std::optional<eng::ForeignGlyph>(std::move(g)) : std::nullopt).first;
  }
  // The pointer stays valid as the cache grows, because a std::map does not move its entries and
  // none are erased here. Placed depends on that.
  return it->second ? &*it->second : nullptr;
}

// A bitmap of a foreign glyph placed on the canvas: its top left and its pixels' size there.
struct Placed {
  const eng::ForeignGlyph* glyph;
  Vec2 at;
  float scale;
};

// A text laid out from `origin` (its baseline's start): the outlines of the characters the
// font has, and the bitmaps of those it lacks.
struct Laid {
  Path path;
  std::vector<Placed> bitmaps;

  Box Bounds() const {
    Box b = path.Bounds();
    for (const Placed& p : bitmaps) {
      const Box g{p.at.x, p.at.y, float(p.glyph->width) * p.scale, float(p.glyph->height) * p.scale};
      // A path without points reports an empty box at the origin. The first bitmap replaces it,
      // since merging the two would stretch the bounds to the origin.
      if (b.w <= 0 && b.h <= 0) {
        b = g;
        continue;
      }
      const float x1 = std::max(b.right(), g.right()), y1 = std::max(b.bottom(), g.bottom());
      b.x = std::min(b.x, g.x), b.y = std::min(b.y, g.y), b.w = x1 - b.x, b.h = y1 - b.y;
    }
    return b;
  }
  void Translate(Vec2 d) {
    path = path.Transformed(Affine::Translate(d.x, d.y));
    for (Placed& p : bitmaps) p.at += d;
  }
  // The bitmaps' coverage on the canvas, sampled bilinearly.
  Mask BitmapMask() const {
    Mask out;
    for (const Placed& p : bitmaps) {
      const eng::ForeignGlyph& g = *p.glyph;
      Mask m;
      m.x0 = int(std::floor(p.at.x)), m.y0 = int(std::floor(p.at.y));
      m.w = int(std::ceil(p.at.x + float(g.width) * p.scale)) - m.x0 + 1;
      m.h = int(std::ceil(p.at.y + float(g.height) * p.scale)) - m.y0 + 1;
      if (m.w <= 0 || m.h <= 0 || g.width <= 0 || g.height <= 0) continue;
      m.a.assign(size_t(m.w) * size_t(m.h), 0.f);
      // Reading zero outside the bitmap lets its border fade out smoothly under the interpolation.
      const auto px = [&](int x, int y) {
        return x < 0 || y < 0 || x >= g.width || y >= g.height ? 0.f : float(g.coverage[size_t(y) * g.width + x]) * kInvByte;
      };
      for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
          // Maps the pixel's centre into the bitmap, where values also sit at pixel centres, hence
          // both halves. At scale 0.5 with the bitmap at x = 10, canvas pixel 10 gives (10.5 - 10)
          // / 0.5 - 0.5 = 0.5, midway between columns 0 and 1.
          const float u = (float(m.x0 + x) + 0.5f - p.at.x) / p.scale - 0.5f;
          const float v = (float(m.y0 + y) + 0.5f - p.at.y) / p.scale - 0.5f;
          const int iu = int(std::floor(u)), iv = int(std::floor(v));
          const float fu = u - float(iu), fv = v - float(iv);
          m.a[size_t(y) * m.w + x] = (px(iu, iv) * (1 - fu) + px(iu + 1, iv) * fu) * (1 - fv) +
                                     (px(iu, iv + 1) * (1 - fu) + px(iu + 1, iv + 1) * fu) * fv;
        }
      out = out.Union(m);
    }
    return out;
  }
  static constexpr float kInvByte = 1.f / 255.f;
};

// Walks a pen along the baseline from character to character. Everything it adds is proportional
// to capHeight, which is what lets FitText find its size with one division. Without a usable font
// the result is empty.
Laid LayText(std::string_view utf8, Vec2 origin, float capHeight, float tracking) {
  Laid laid;
  const Font& f = TheFont();
  if (!f.ok) return laid;
  float scale = capHeight / f.capUnits;
  // A foreign bitmap's pixel on the canvas: the game font's cap height at 64 pixels maps to
  // capHeight.
  const float bitmapScale = capHeight / (f.capUnits * stbtt_ScaleForPixelHeight(&f.info, 64));
  auto cps = Codepoints(utf8);
  float pen = origin.x;
  for (size_t i = 0; i < cps.size(); ++i) {
    const int glyph = f.Glyph(cps[i]);
    const eng::ForeignGlyph* foreign = glyph == f.placeholder ? ForeignGlyphFor(cps[i]) : nullptr;
    if (foreign) {
      laid.bitmaps.push_back({foreign, {pen + foreign->left * bitmapScale, origin.y + foreign->top * bitmapScale}, bitmapScale});
      pen += foreign->advance * bitmapScale;
      // Tracking is a share of the cap height and is put between characters only, so the last one
      // adds no trailing space.
      if (i + 1 < cps.size()) pen += tracking * capHeight;
      continue;
    }
    stbtt_vertex* v = nullptr;
    int n = stbtt_GetGlyphShape(&f.info, glyph, &v);
    // Font outlines have y upwards and the canvas has it downwards, so heights are subtracted from
    // the baseline.
    auto P = [&](float x, float y) { return Vec2(pen + x * scale, origin.y - y * scale); };
    for (int k = 0; k < n; ++k) {
      switch (v[k].type) {
        case STBTT_vmove: laid.path.MoveTo(P(v[k].x, v[k].y)); break;
        case STBTT_vline: laid.path.LineTo(P(v[k].x, v[k].y)); break;
        case STBTT_vcurve: laid.path.QuadTo(P(v[k].cx, v[k].cy), P(v[k].x, v[k].y)); break;
        case STBTT_vcubic: laid.path.CubicTo(P(v[k].cx, v[k].cy), P(v[k].cx1, v[k].cy1), P(v[k].x, v[k].y)); break;
      }
    }
    laid.path.Close();
    // The shape was allocated by stbtt_GetGlyphShape and has to be released for each glyph.
    stbtt_FreeShape(&f.info, v);
    int adv, lsb;
    stbtt_GetGlyphHMetrics(&f.info, glyph, &adv, &lsb);
    pen += float(adv) * scale;
    if (i + 1 < cps.size()) {
      const int next = f.Glyph(cps[i + 1]);
      pen += float(stbtt_GetGlyphKernAdvance(&f.info, glyph, next)) * scale + tracking * capHeight;
    }
  }
  return laid;
}

}  // namespace

bool FontLoaded() { return TheFont().ok; }

// Adds up advances, kerning and tracking, so the blank margins of the first and last letters
// count. FitText and DrawText go by the ink instead.
float TextWidth(std::string_view utf8, float capHeight, float tracking) {
  const Font& f = TheFont();
  if (!f.ok) return 0;
  float scale = capHeight / f.capUnits;
  auto cps = Codepoints(utf8);
  float w = 0;
  for (size_t i = 0; i < cps.size(); ++i) {
    const int glyph = f.Glyph(cps[i]);
    int adv, lsb;
    stbtt_GetGlyphHMetrics(&f.info, glyph, &adv, &lsb);
    w += float(adv) * scale;
    if (i + 1 < cps.size())
      w += float(stbtt_GetGlyphKernAdvance(&f.info, glyph, f.Glyph(cps[i + 1]))) * scale + tracking * capHeight;
  }
  return w;
}

Path TextPath(std::string_view utf8, Vec2 origin, float capHeight, float tracking) {
  // Only the outlines are returned; characters placed as bitmaps have no path, though they still
  // move the pen.
  return LayText(utf8, origin, capHeight, tracking).path;
}

// Starts from the fixed size, or from a share of the box height, and only ever shrinks it. Ink 200
// wide at cap height 40, in a box of 120 with an outline of 10, has room for 100 and so gets 20.
// If the outline takes up all the room the result is 0, and DrawText draws nothing.
float FitText(std::string_view utf8, Box box, const TextLook& look) {
  float cap = look.size > 0 ? look.size : box.h * look.fill;
  Box ink = LayText(utf8, {0, 0}, cap, look.tracking).Bounds();
  float room = box.w - 2 * look.outlineWidth;
  if (ink.w > room && ink.w > 0) cap *= std::max(room, 0.f) / ink.w;
  return cap;
}

float DrawText(Canvas& canvas, std::string_view utf8, Box box, const TextLook& look) {
  if (!FontLoaded() || utf8.empty()) return 0;
  float cap = FitText(utf8, box, look);
  if (cap <= 0.5f) return 0;
  // Letters stand within two cap heights above the baseline (accents) and one below; with
  // their outline and shadow, a band of rows elsewhere has nothing of them.
  const float baseline = box.center().y + cap / 2;
  // The baseline puts the capitals in the middle of the box: round a centre of 50, a cap height of
  // 20 stands from 40 to 60. A band that the text misses still returns the size, so the answer
  // does not depend on the band.
  if (!canvas.Meets(baseline - 2 * cap, baseline + cap,
                    look.outlineWidth + std::fabs(look.shadowOffset.y) + 3 * look.shadowBlur + 2))
    return cap;
  // Laid out at the origin first, because the alignment below needs the bounds of the ink before
  // the text can be moved into place.
  Laid laid = LayText(utf8, {0, 0}, cap, look.tracking);
  Box ink = laid.Bounds();
  float dx = 0;
  switch (look.align) {
    case TextAlign::Left: dx = box.x + look.outlineWidth - ink.x; break;
    case TextAlign::Center: dx = box.center().x - (ink.x + ink.w / 2); break;
    case TextAlign::Right: dx = box.right() - look.outlineWidth - ink.right(); break;
  }
  laid.Translate({dx, baseline});
  const Path& path = laid.path;

  // On a band, the shadow reaches into it from rows round it.
  const bool shadowed = look.shadow.a > 0;
  const int reach = shadowed ? ShadowReach(look.shadowOffset, look.shadowBlur) : 0;
  const Mask body = laid.bitmaps.empty() ? canvas.Rasterize(path, reach)
                                         : canvas.Rasterize(path, reach).Union(laid.BitmapMask());
  const bool outlined = look.outlineWidth > 0 && look.outline.a > 0;
  Mask outline;
  // Half of a stroke lies inside the letter, so twice the width leaves outlineWidth showing
  // outside. The union with the body closes the middle of thick letters, and brings in the bitmap
  // characters, which have no path to stroke.
  if (outlined) outline = body.Union(canvas.Rasterize(path.Stroked(2 * look.outlineWidth), reach));
  const Mask& outer = outlined ? outline : body;
  if (shadowed) {
    Mask s = outer.Blurred(look.shadowBlur);
    // The shadow is moved after blurring by shifting the mask's origin, which costs nothing but
    // limits the offset to whole pixels.
    s.x0 += int(std::lround(look.shadowOffset.x)), s.y0 += int(std::lround(look.shadowOffset.y));
    canvas.Draw(s, look.shadow);
  }
  // The outline mask covers the letters too, so the body has to be drawn after it, and the shadow
  // before both.
  if (outlined) canvas.Draw(outline, look.outline);
  // A bottom colour with no alpha means a plain fill. Otherwise the gradient runs from the top of
  // the capitals to the baseline, and descenders keep the bottom colour.
  if (look.colorBottom.a > 0)
    canvas.Draw(body, Paint::Vertical(baseline - cap, look.color, baseline, look.colorBottom));
  else
    canvas.Draw(body, look.color);
  return cap;
}

}  // namespace art
