// A small anti-aliased software canvas for the game's pictures.
//
// Everything is painted at the exact pixel size a picture is shown at. Shapes are built as
// paths (flattened to polygons in pixel coordinates), rasterised into a coverage mask with
// exact area coverage, and composited source-over onto a straight-alpha RGBA8 image through
// a paint (a colour or a gradient). Overlapping contours of one path add up and clamp at full
// coverage; a contour wound the other way cuts a hole, which is how rings and glyphs work.
// Masks can be blurred (drop shadows) and intersected (clipping).
//
//   Canvas c(w, h);
//   c.Fill(Path().RoundRect({10, 10, 200, 80}, 24), Paint::Vertical(10, red, 90, darkRed));
//   DrawText(c, "PLAY", {10, 10, 200, 80}, TextLook{.color = cream});
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets.h"
#include "engine/math.h"

namespace art {

using eng::Vec2;

// A colour with straight (not premultiplied) alpha, components 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
};
// 0xRRGGBB.
constexpr Color Hex(uint32_t rgb, float alpha = 1) {
  return {float((rgb >> 16) & 255) / 255.f, float((rgb >> 8) & 255) / 255.f, float(rgb & 255) / 255.f, alpha};
}
Color Mix(Color a, Color b, float t);
Color Alpha(Color c, float alpha);    // the same colour with another alpha
Color Shade(Color c, float k);        // rgb × k (k < 1 darker), clamped
Color Lighten(Color c, float t);      // towards white by t

// A rectangle in pixels, from the top left.
struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  float right() const { return x + w; }
  float bottom() const { return y + h; }
  Vec2 center() const { return {x + w / 2, y + h / 2}; }
  float minSide() const { return w < h ? w : h; }
  Box Inset(float d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
  Box Inset(float dx, float dy) const { return {x + dx, y + dy, w - 2 * dx, h - 2 * dy}; }
  Box Moved(float dx, float dy) const { return {x + dx, y + dy, w, h}; }
  static Box Centered(Vec2 c, float w, float h) { return {c.x - w / 2, c.y - h / 2, w, h}; }
};

// Where colour comes from: a solid colour, or a gradient of up to four stops along a line
// (linear) or outwards from a centre (radial). Gradients are dithered when written.
class Paint {
 public:
  Paint() = default;
  Paint(Color c);  // NOLINT: a colour is a paint
  static Paint Linear(Vec2 from, Color a, Vec2 to, Color b);
  static Paint Vertical(float y0, Color top, float y1, Color bottom);
  static Paint Radial(Vec2 center, float radius, Color inner, Color outer);
  // Adds a stop at t (0..1) between the two ends; stops must be added in order.
  Paint& Stop(float t, Color c);

  Color At(float x, float y) const;
  bool solid() const { return kind_ == Kind::Solid; }
  // The same colour along each row (solid, or a vertical gradient).
  bool rowConstant() const { return kind_ == Kind::Solid || (kind_ == Kind::Linear && dir_.x == 0); }
  bool opaque() const;

 private:
  enum class Kind { Solid, Linear, Radial };
  friend class Sampler;
  Color Ramp(float t) const;
  Kind kind_ = Kind::Solid;
  Vec2 p0_{0}, dir_{0};  // linear: t = dot(p - p0, dir); radial: t = |p - p0| * dir.x
  int stops_ = 1;
  float t_[4] = {0, 1, 1, 1};
  Color c_[4];
};

// A 2D affine transform: p' = (a·x + b·y + tx, c·x + d·y + ty).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 operator()(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
  static Affine Rotate(float radians, Vec2 about);
  static Affine Scale(float sx, float sy, Vec2 about);
  static Affine Translate(float dx, float dy) { return {1, 0, 0, 1, dx, dy}; }
};

// Closed contours of points in pixels. Curves are flattened when added, finely enough for
// the pixel grid. Builders return the path, so shapes chain: Path().Circle(..).Circle(..).
class Path {
 public:
  Path& MoveTo(Vec2 p);
  Path& LineTo(Vec2 p);
  Path& QuadTo(Vec2 c, Vec2 p);
  Path& CubicTo(Vec2 c1, Vec2 c2, Vec2 p);
  Path& Close();  // contours are closed anyway when filled; this starts a new one

  Path& Rect(Box b);
  Path& RoundRect(Box b, float radius);
  // Corners with their own radii: top left, top right, bottom right, bottom left.
  Path& RoundRect(Box b, float tl, float tr, float br, float bl);
  Path& Circle(Vec2 c, float r) { return Ellipse(c, r, r); }
  Path& Ellipse(Vec2 c, float rx, float ry);
  Path& Ring(Vec2 c, float inner, float outer);
  // An annular sector from angle a0 to a1 (radians, clockwise on screen from +x).
  Path& Sector(Vec2 c, float inner, float outer, float a0, float a1);
  Path& Polygon(std::span<const Vec2> points);
  // A regular star with `points` tips, the first pointing up.
  Path& Star(Vec2 c, float outer, float inner, int points);
  // A thick line with round caps.
  Path& Line(Vec2 a, Vec2 b, float width);
  Path& Append(const Path& other);

  // Every segment of every contour as a round-capped thick line: the outline of the path.
  Path Stroked(float width) const;
  Path Transformed(const Affine& t) const;
  Path Reversed() const;  // every contour wound the other way (a hole when appended)

  const std::vector<std::vector<Vec2>>& contours() const { return contours_; }
  bool empty() const;
  Box Bounds() const;

 private:
  std::vector<Vec2>& Current();
  std::vector<std::vector<Vec2>> contours_;
  bool open_ = false;
};

// Coverage (0..1) over a box of whole pixels of a canvas.
struct Mask {
  int x0 = 0, y0 = 0, w = 0, h = 0;
  std::vector<float> a;

  float At(int x, int y) const {  // canvas pixel coordinates; 0 outside
    x -= x0, y -= y0;
    return (x < 0 || y < 0 || x >= w || y >= h) ? 0.f : a[size_t(y) * w + x];
  }
  bool empty() const { return w <= 0 || h <= 0; }
  // Gaussian-like blur (three box passes); the mask grows by the blur's reach.
  Mask Blurred(float radius) const;
  // Coverage of both (clipping one shape by another).
  Mask Intersect(const Mask& clip) const;
  Mask Union(const Mask& other) const;
};

// Rasterises a path into the canvas area (plus `pad` pixels around it, room for a blur).
Mask Rasterize(const Path& path, int canvasW, int canvasH, int pad = 0);

// An RGBA8 picture being painted: the whole of it, or a band of its rows. A canvas on a band
// clips everything it paints to those rows (and rasterises little beyond them), so a picture
// painted band by band, each band by the same painting code, is the picture painted at once;
// a long painting can so be spread over several frames, and never needs the whole picture in
// memory at once.
class Canvas {
 public:
  Canvas(int width, int height, Color clear = {0, 0, 0, 0});
  // Paints rows [rowBegin, rowBegin + band.height) of a picture `band.width` × `height` into
  // `band`, which holds those rows only (kept by the caller).
  Canvas(eng::Image& band, int height, int rowBegin);
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int width() const { return img_->width; }
  int height() const { return height_; }
  // The rows this canvas paints; painting code that writes rows itself keeps to them.
  int rowBegin() const { return rowBegin_; }
  int rowEnd() const { return rowEnd_; }
  // Whether anything between heights y0 and y1 (and `reach` pixels round them) lies on the
  // rows painted: painting code skips what cannot touch them.
  bool Meets(float y0, float y1, float reach = 0) const {
    return y1 + reach >= float(rowBegin_) && y0 - reach < float(rowEnd_);
  }
  Box bounds() const { return {0, 0, float(width()), float(height())}; }
  const eng::Image& image() const { return *img_; }
  uint8_t* Row(int y) { return img_->rgba.data() + size_t(y - rowBegin_) * size_t(img_->width) * 4; }
  eng::Image Release() { return std::move(image_); }
  // The path's coverage over the rows painted and `rowReach` rows round them (within the
  // canvas, and `pad` pixels beyond its edges): room for a blur that reaches that far.
  Mask Rasterize(const Path& path, int rowReach = 0, int pad = 0) const;

  // Sets every pixel to the colour (no blending).
  void Clear(Color c);
  // Covers the whole canvas with the paint (source-over).
  void Fill(const Paint& paint);
  void Fill(const Path& path, const Paint& paint, float opacity = 1);
  void Fill(const Path& path, const Paint& paint, const Mask& clip, float opacity = 1);
  void Stroke(const Path& path, float width, const Paint& paint, float opacity = 1);
  void Draw(const Mask& mask, const Paint& paint, float opacity = 1);
  // A soft shadow of the path, offset and blurred.
  void Shadow(const Path& path, Vec2 offset, float blur, Color color);
  // The same for a rounded rectangle, computed directly (fast for big panels). `hollow`:
  // leave out the middle, which the caller covers with the opaque shape itself.
  void Shadow(Box box, float radius, Vec2 offset, float blur, Color color, bool hollow = false);
  Color Pixel(int x, int y) const;

 private:
  eng::Image image_;    // a canvas of its own
  eng::Image* img_;     // what is painted: image_, or a band of rows
  int height_ = 0;      // of the whole picture
  int rowBegin_ = 0, rowEnd_ = 0;  // the rows img_ holds
};

// ---- Text -------------------------------------------------------------------------------
// The game's one typeface (eng::FontBytes(), DejaVu Sans Bold), shared with the GUI.
// Sizes are cap heights in pixels: a size of 40 draws capital letters 40 pixels tall.
// A character the font lacks is drawn as its placeholder glyph. Without the font file no text
// is drawn.

bool FontLoaded();
float TextWidth(std::string_view utf8, float capHeight, float tracking = 0);
// The outline of the text with its baseline starting at `origin`; tracking is extra space
// between letters as a fraction of the cap height.
Path TextPath(std::string_view utf8, Vec2 origin, float capHeight, float tracking = 0);

enum class TextAlign { Left, Center, Right };

struct TextLook {
  float size = 0;          // cap height in pixels; 0: as large as fits (below)
  float fill = 0.5f;       // when fitting: cap height as a fraction of the box height
  float tracking = 0;      // letter spacing, fraction of the cap height
  TextAlign align = TextAlign::Center;
  Color color{1, 1, 1, 1};
  Color colorBottom{0, 0, 0, 0};  // when not transparent: a gradient down the capitals
  Color outline{0, 0, 0, 0};
  float outlineWidth = 0;  // pixels around the letters
  Color shadow{0, 0, 0, 0};
  Vec2 shadowOffset{0};
  float shadowBlur = 0;
};

// The cap height at which `text` fits inside `box` with the look's fill fraction.
float FitText(std::string_view utf8, Box box, const TextLook& look);
// Draws the text inside `box`: sized by the look (shrunk to fit the width), capitals centred
// vertically, aligned horizontally. Returns the cap height used.
float DrawText(Canvas& canvas, std::string_view utf8, Box box, const TextLook& look);

}  // namespace art
