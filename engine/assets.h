// What the game makes by code and the engine shows or plays: pictures, meshes, sound clips,
// and the looks of GUI elements. Each carries the name by which the game refers to it (the
// controller's field name), which the dump reports.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace eng {

// An RGBA8 picture, rows from the top, not premultiplied.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};
using ImageRef = std::shared_ptr<const Image>;

// A picture the GUI shows, painted by code at the pixel size it is shown at, so that a
// rectangle stretched by the reference layout never blurs or distorts it. Headless runs never
// paint. The last painting is kept until the size changes.
struct Picture {
  std::string name;
  std::function<Image(int width, int height)> paint;
  // When set: paints rows [rowBegin, rowBegin + band.height) of the picture `band.width` ×
  // `height` into `band`, a clear image of those rows only. All its rows painted, band by band
  // in any order, make the picture paint() makes, so a big one can be painted a little in each
  // of several frames, without ever holding all of its pixels at once.
  std::function<void(Image& band, int height, int rowBegin)> paintRows;

  ImageRef At(int width, int height) const;

 private:
  mutable ImageRef cache_;
};
using PictureRef = std::shared_ptr<const Picture>;

struct Vertex {
  Vec3 position{0};
  Vec3 normal{0, 0, -1};
  Vec2 uv{0};
  uint32_t color = 0xffffffff;  // RGBA8, red in the lowest byte
};

// A triangle mesh with per-vertex colours, optionally textured (colour × texture), lit
// simply by the renderer. `unlit` meshes keep their colours as they are. The texture is an
// image, or a picture the renderer paints at pictureSize × pictureSize, a band a frame like
// the GUI's pictures (the window keeps its last frame meanwhile), so that a big one made by
// code never stalls the frame its screen starts in.
struct Mesh {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  ImageRef texture;
  PictureRef picture;
  int pictureSize = 0;
  bool unlit = false;
};
using MeshRef = std::shared_ptr<const Mesh>;

// Mono 16-bit PCM. A clip made a little at a time (Engine::Later) is not `ready` until all
// its samples are there; a source asked to play it meanwhile starts it then.
struct Clip {
  std::string name;
  int sampleRate = 44100;
  std::vector<int16_t> samples;
  bool ready = true;
};
using ClipRef = std::shared_ptr<const Clip>;

constexpr uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

enum class Align { Left, Center, Right };

// The look of a GUI element: a label, a button (normal and pressed pictures) or a text field.
struct Style {
  std::string name;
  PictureRef normal;    // background picture; none draws no background
  PictureRef pressed;   // picture while a button is held; none falls back to normal
  float fontSize = 32;  // in reference units
  uint32_t color = Rgba(255, 255, 255);
  Align align = Align::Left;
  bool vcenter = true;  // centre the text vertically in its rectangle
  float bandHeight = 0;  // if > 0: centred in the rectangle's top band of this height instead
  // The widest the text may be, in reference units, where it is placed by `align` in its
  // rectangle (0: no limit): a longer text is drawn smaller to fit (a name of wide letters).
  float fitWidth = 0;
};
using StyleRef = std::shared_ptr<const Style>;

}  // namespace eng
