// The renderer, drawing offscreen (EGL without a window, Mesa's software GL here) and read
// back: what is drawn lands where the camera's own projection says, in the right colours.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/engine.h"
#include "engine/platform/capture.h"
#include "engine/platform/runner.h"
#include "engine/render/renderer.h"
#include "engine/text.h"
#include "tests/files.h"

#include <stb_image.h>

namespace {

using eng::Rgba;
using eng::Vec3;

constexpr int kW = 240, kH = 384;  // the reference layout's shape, at 0.3×
constexpr uint32_t kClear = Rgba(10, 20, 30);
constexpr uint32_t kRed = Rgba(230, 20, 20), kGreen = Rgba(20, 200, 40), kMagenta = Rgba(255, 0, 255),
                   kYellow = Rgba(255, 230, 0), kBlue = Rgba(30, 60, 230);
const uint32_t kQuadrants[4] = {Rgba(255, 0, 0), Rgba(0, 255, 0), Rgba(0, 0, 255), Rgba(255, 255, 255)};

// A box with a face normal on each side.
eng::MeshRef Box(Vec3 half, uint32_t color, bool unlit) {
  auto m = std::make_shared<eng::Mesh>();
  m->unlit = unlit;
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {-1.0f, 1.0f}) {
      Vec3 n(0), u(0), v(0);
      n[axis] = sign, u[(axis + 1) % 3] = 1, v[(axis + 2) % 3] = 1;
      const uint32_t base = uint32_t(m->vertices.size());
      for (auto [a, b] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
        m->vertices.push_back({(n + u * float(a) + v * float(b)) * half, n, {0, 0}, color});
      for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m->indices.push_back(base + i);
    }
  return m;
}

// A square of side 2·half in the plane z = 0 facing the camera (normal -z unless `away`),
// its texture's top left at the top left as the camera sees it (x right, y up).
eng::MeshRef Square(float half, uint32_t color, eng::ImageRef texture, bool unlit, bool away = false) {
  auto m = std::make_shared<eng::Mesh>();
  m->unlit = unlit;
  m->texture = std::move(texture);
  const Vec3 n(0, 0, away ? 1 : -1);
  m->vertices = {{{-half, half, 0}, n, {0, 0}, color},
                 {{half, half, 0}, n, {1, 0}, color},
                 {{half, -half, 0}, n, {1, 1}, color},
                 {{-half, -half, 0}, n, {0, 1}, color}};
  m->indices = {0, 1, 2, 0, 2, 3};
  return m;
}

// An unlit white Square showing `picture`, painted by the renderer at 256 × 256.
eng::MeshRef PictureSquare(float half, eng::PictureRef picture) {
  auto mesh = std::make_shared<eng::Mesh>(*Square(half, Rgba(255, 255, 255), nullptr, true));
  mesh->picture = std::move(picture);
  mesh->pictureSize = 256;
  return mesh;
}

// 64 × 64, one colour per quadrant: top left, top right, bottom left, bottom right.
eng::ImageRef QuadrantImage() {
  auto img = std::make_shared<eng::Image>();
  img->width = img->height = 64;
  img->rgba.resize(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const uint32_t c = kQuadrants[(y >= 32) * 2 + (x >= 32)];
      for (int k = 0; k < 4; ++k) img->rgba[size_t(y * 64 + x) * 4 + size_t(k)] = uint8_t(c >> (8 * k));
    }
  return img;
}

eng::PictureRef SolidPicture(uint32_t color) {
  auto p = std::make_shared<eng::Picture>();
  p->name = "solid";
  p->paint = [color](int w, int h) {
    eng::Image img;
    img.width = w, img.height = h;
    img.rgba.resize(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = uint8_t(color >> (8 * (i % 4)));
    return img;
  };
  return p;
}

struct PictureOverlay : eng::Component {
  eng::PictureRef picture = SolidPicture(kMagenta);
  eng::Rect rect{500, 1000, 200, 200};
  void OnGUI() override {
    eng::Gui& g = eng::GuiNow();
    g.ReferenceScaling(800, 1280);
    g.Texture(rect, picture);
  }
};

struct Pixels {
  std::vector<uint8_t> rgba;
  uint32_t at(int x, int y) const {  // from the top left
    const uint8_t* p = &rgba[size_t(y * kW + x) * 4];
    return Rgba(p[0], p[1], p[2]);
  }
  // Pixels within `tol` of `color` in the box of half-size r around (x, y).
  int Count(int x, int y, int r, uint32_t color, int tol = 40) const {
    int n = 0;
    for (int j = std::max(0, y - r); j < std::min(kH, y + r + 1); ++j)
      for (int i = std::max(0, x - r); i < std::min(kW, x + r + 1); ++i) n += Near(at(i, j), color, tol);
    return n;
  }
  static bool Near(uint32_t a, uint32_t b, int tol) {
    for (int k = 0; k < 3; ++k)
      if (std::abs(int(a >> (8 * k) & 0xff) - int(b >> (8 * k) & 0xff)) > tol) return false;
    return true;
  }
};

std::string Hex(uint32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c & 0xff, c >> 8 & 0xff, c >> 16 & 0xff);
  return buf;
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    bool noDisplay = false;
    gl = eng::OffscreenGl::Open(kW, kH, &error, &noDisplay);
    if (!gl && noDisplay) GTEST_SKIP() << "no EGL display on this machine: " << error;
    ASSERT_TRUE(gl) << error;
    renderer = std::make_unique<eng::Renderer>();
    ASSERT_TRUE(renderer->ok());
  }
  void TearDown() override {
    renderer.reset();  // while the context is current
    gl.reset();
  }

  // Runs one frame (for the GUI's draw data), draws it and reads it back.
  Pixels Frame() {
    engine.Frame(1.0 / 60, {});
    renderer->Draw(engine, kW, kH);
    Pixels p;
    EXPECT_TRUE(gl->Read(&p.rgba));
    return p;
  }
  // A world point's pixel from the top left, by the camera's own projection.
  std::pair<int, int> ScreenOf(Vec3 world) {
    const Vec3 s = engine.scene().camera.WorldToScreen(world, kW, kH);
    return {int(s.x), kH - 1 - int(s.y)};
  }

  eng::Engine engine{kW, kH, "", 1};
  std::unique_ptr<eng::OffscreenGl> gl;
  std::unique_ptr<eng::Renderer> renderer;
};

void BuildLook(eng::Scene& s) {
  s.camera.clearColor = kClear;
  s.lightDirection = {0, 0, 1};  // from the camera's side, straight at the scene
  auto add = [&](const char* name, Vec3 at, eng::MeshRef mesh) {
    eng::Object& o = s.Create(name);
    o.SetPosition(at);
    o.mesh = std::move(mesh);
    return &o;
  };
  // Two see-through squares in front of the red box, on the line from the camera through
  // its centre, the nearer one first in the scene: they blend over it far to near.
  add("nearGlass", {1.6f, 2.0f, -2}, Square(0.3f, Rgba(0, 0, 255, 128), nullptr, true));
  add("farGlass", {1.8f, 2.25f, -1}, Square(0.3f, Rgba(255, 255, 255, 128), nullptr, true));
  add("redBox", {2, 2.5f, 0}, Box(Vec3(0.6f), kRed, true));  // +x: right of the screen
  // Its normal points away from the camera: lit only if both faces are lit alike.
  add("greenBack", {-2, 2.5f, 0}, Square(0.6f, kGreen, nullptr, false, true));
  add("quadrants", {0, -0.5f, 0}, Square(1.2f, Rgba(255, 255, 255), QuadrantImage(), true));
  // Behind the green square, hidden by it.
  add("hidden", {-2, 2.5f, 1}, Box(Vec3(0.3f), kRed, true));
  eng::Object& label = s.Create("scoreLabel");
  label.SetPosition({0, -3.6f, 0});
  auto& l = label.Add<eng::TextLabel>();
  l.text = "121";
  l.height = 0.8f;
  eng::Object& text = s.Create("title");
  auto& t = text.Add<eng::UiText>();
  t.text = "DARTS";
  t.rect = {0, 0, 800, 120};
  t.style = std::make_shared<eng::Style>(eng::Style{"title", nullptr, nullptr, 80, kYellow, eng::Align::Center});
  s.Create("overlay").Add<PictureOverlay>();
}

TEST_F(RenderTest, DrawsEachLayerWhereTheCameraAndTheLayoutPutIt) {
  engine.Register("look", BuildLook);
  engine.LoadSceneNow("look");
  const Pixels px = Frame();
  if (const char* dir = std::getenv("DARTS_RENDER_TEST_PNG")) gl->SavePng(dir);

  struct Check {
    const char* what;
    std::pair<int, int> at;
    uint32_t color;
    int tol;
  };
  const Check checks[] = {
      {"clear colour in a corner", {2, 2}, kClear, 0},
      {"unlit mesh, right of the screen for +x", ScreenOf({2.4f, 2.1f, -0.6f}), kRed, 0},
      {"see-through meshes blended far to near over it", ScreenOf({2, 2.5f, 0}), Rgba(122, 69, 197), 4},
      {"a face turned away from the camera is lit like one toward it", ScreenOf({-2, 2.5f, 0}), kGreen, 6},
      {"texture's top left at the top left", ScreenOf({-0.6f, 0.1f, 0}), kQuadrants[0], 2},
      {"texture's top right", ScreenOf({0.6f, 0.1f, 0}), kQuadrants[1], 2},
      {"texture's bottom left", ScreenOf({-0.6f, -1.1f, 0}), kQuadrants[2], 2},
      {"texture's bottom right", ScreenOf({0.6f, -1.1f, 0}), kQuadrants[3], 2},
      {"GUI picture inside its rectangle", {int(600 * 0.3f), int(1100 * 0.3f)}, kMagenta, 0},
  };
  for (const Check& c : checks) {
    const auto [x, y] = c.at;
    ASSERT_TRUE(x >= 0 && x < kW && y >= 0 && y < kH) << c.what;
    EXPECT_TRUE(Pixels::Near(px.at(x, y), c.color, c.tol))
        << c.what << ": " << Hex(px.at(x, y)) << " at " << x << "," << y << ", expected " << Hex(c.color);
  }
  EXPECT_NEAR(px.Count(int(600 * 0.3f), int(1100 * 0.3f), 40, kMagenta, 0), 60 * 60, 2 * 60)
      << "the GUI picture covers its rectangle, 60 × 60 pixels, and nothing more";

  // The label's letters are white pixels around its object's projected point, and about as
  // tall as its height in the world.
  const auto [lx, ly] = ScreenOf({0, -3.6f, 0});
  const int white = px.Count(lx, ly, 30, Rgba(255, 255, 255), 60);
  EXPECT_GT(white, 60) << "label at " << lx << "," << ly;
  const int letterPx = ScreenOf({0, -4.0f, 0}).second - ScreenOf({0, -3.2f, 0}).second;
  int top = kH, bottom = -1;
  for (int y = ly - 30; y <= ly + 30; ++y)
    for (int x = lx - 30; x <= lx + 30; ++x)
      if (Pixels::Near(px.at(x, y), Rgba(255, 255, 255), 60)) top = std::min(top, y), bottom = std::max(bottom, y);
  EXPECT_NEAR(bottom - top + 1, letterPx, 3) << "letter height in pixels";
  EXPECT_NEAR((top + bottom) / 2.0, ly, 2.0) << "letters centred on the point";
  // The text element: yellow letters in the top band, centred.
  EXPECT_GT(px.Count(kW / 2, 18, 17, kYellow, 40), 80);
  EXPECT_EQ(px.Count(30, 18, 17, kYellow, 40), 0) << "centred, not at the left";
}

// A window's frame that would show just what is on screen is not drawn (the screen keeps its
// last frame); any change to what a frame draws is drawn, and so is a frame after Redraw.
TEST_F(RenderTest, AFrameIsDrawnOnlyWhenWhatItShowsChanges) {
  engine.Register("look", BuildLook);
  engine.LoadSceneNow("look");
  using Shown = eng::Renderer::Shown;
  int w = kW;
  const auto frame = [&] {
    engine.Frame(1.0 / 60, {});
    return renderer->DrawOrHold(engine, w, kH, 0.004);
  };
  ASSERT_EQ(frame(), Shown::Drawn);
  // The first frame's small copies of the pictures are painted whole in the frames after it.
  int frames = 1;
  while (frame() != Shown::Same) ASSERT_LT(++frames, 20);
  Pixels shown, after;
  ASSERT_TRUE(gl->Read(&shown.rgba));
  EXPECT_EQ(frame(), Shown::Same);
  ASSERT_TRUE(gl->Read(&after.rgba));
  EXPECT_EQ(after.rgba, shown.rgba) << "the last frame stays";

  eng::Scene& s = engine.scene();
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"an object moves", [&] { s.Find("redBox")->SetPosition({2, 2.4f, 0}); }},
      {"an object turns", [&] { s.Find("redBox")->SetRotation(eng::EulerToQuat({0, 10, 0})); }},
      {"an object hides", [&] { s.Find("redBox")->SetVisible(false); }},
      {"an object goes", [&] { s.Find("quadrants")->SetActive(false); }},
      {"a label's text", [&] { s.Find("scoreLabel")->Get<eng::TextLabel>()->text = "120"; }},
      {"a text element's text", [&] { s.Find("title")->Get<eng::UiText>()->text = "DART"; }},
      {"the GUI draws elsewhere", [&] { s.Find("overlay")->Get<PictureOverlay>()->rect.x = 400; }},
      {"the camera moves", [&] { s.camera.position.y += 0.1f; }},
      {"the clear colour", [&] { s.camera.clearColor = kGreen; }},
      {"the drawing buffer's size", [&] { w = kW - 10; }},
      {"a redraw is asked for", [&] { renderer->Redraw(); }},
  };
  for (const Change& c : changes) {
    c.make();
    EXPECT_EQ(frame(), Shown::Drawn) << c.what;
    EXPECT_EQ(frame(), Shown::Same) << c.what << ", and then nothing";
  }
}

// Hidden and inactive objects draw nothing; their meshes stay cached while the scene holds
// them. A new scene's first frames free the old scene's meshes and pictures.
TEST_F(RenderTest, CachesFollowWhatTheSceneHolds) {
  engine.Register("look", BuildLook);
  engine.Register("bare", [](eng::Scene& s) {
    s.camera.clearColor = kClear;
    s.Create("one").mesh = Box(Vec3(0.5f), kRed, true);
  });
  engine.LoadSceneNow("look");
  Frame();
  EXPECT_EQ(renderer->stats().cachedMeshes, 6);
  EXPECT_EQ(renderer->stats().meshes, 6);

  eng::Object* red = engine.scene().Find("redBox");
  red->SetVisible(false);
  engine.scene().Find("quadrants")->SetActive(false);
  for (int i = 0; i < 200; ++i) Frame();
  const Pixels px = Frame();
  const auto [rx, ry] = ScreenOf({2.4f, 2.1f, -0.6f});
  EXPECT_EQ(px.at(rx, ry), kClear);
  EXPECT_EQ(renderer->stats().meshes, 4);
  EXPECT_EQ(renderer->stats().cachedMeshes, 6);

  engine.LoadScene("bare");
  for (int i = 0; i < 200; ++i) Frame();
  EXPECT_EQ(renderer->stats().cachedMeshes, 1);
  EXPECT_EQ(renderer->stats().cachedTextures, 0);
}

// One look used for two buttons of different sizes: each size is painted once, not once a
// frame (the picture itself keeps only its last painting).
TEST_F(RenderTest, APictureShownAtTwoSizesIsPaintedOncePerSize) {
  struct TwoSizes : eng::Component {
    eng::PictureRef picture;
    void OnGUI() override {
      eng::Gui& g = eng::GuiNow();
      g.ReferenceScaling(800, 1280);
      g.Texture({0, 0, 200, 100}, picture);
      g.Texture({0, 200, 400, 100}, picture);
    }
  };
  int paints = 0;
  auto picture = std::make_shared<eng::Picture>();
  picture->paint = [&paints, inner = SolidPicture(kMagenta)](int w, int h) {
    ++paints;
    return inner->paint(w, h);
  };
  engine.Register("two", [&](eng::Scene& s) { s.Create("gui").Add<TwoSizes>().picture = picture; });
  engine.LoadSceneNow("two");
  Pixels px;
  for (int i = 0; i < 5; ++i) px = Frame();
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(px.at(int(100 * 0.3f), int(50 * 0.3f)), kMagenta);
  EXPECT_EQ(px.at(int(300 * 0.3f), int(250 * 0.3f)), kMagenta);
}

// A new screen whose picture takes longer to paint than a frame may: the window keeps the last
// frame while the picture is painted band by band, a budget's worth a frame, and then shows
// it whole, as drawn at once. The first frame of all is drawn whole, at once.
// The run's first frame has no frame before it to hold: it shows its screen's pictures at a
// quarter of their size, painted whole (here in green). The pictures themselves are then
// painted in bands (in their own colour) while that frame stays, as a later screen's are
// while the last frame stays.
TEST_F(RenderTest, TheFirstFrameShowsSmallCopiesAndANewScreenKeepsTheLastFrameWhileItsPicturesArePainted) {
  struct Screen : eng::Component {
    eng::PictureRef picture;
    void OnGUI() override {
      eng::Gui& g = eng::GuiNow();
      g.ReferenceScaling(800, 1280);
      g.Texture({0, 0, 800, 1280}, picture);
    }
  };
  // Whole: green, at the size asked; rows: in the picture's colour, each band taking a while.
  int bands = 0;
  std::vector<std::pair<int, int>> wholeSizes;
  const auto slow = [&](uint32_t color) {
    auto p = std::make_shared<eng::Picture>();
    p->name = "slow";
    p->paint = [&wholeSizes](int w, int h) {
      wholeSizes.emplace_back(w, h);
      return SolidPicture(kGreen)->paint(w, h);
    };
    p->paintRows = [&bands, color](eng::Image& band, int, int) {
      ++bands;
      for (int y = 0; y < band.height; ++y)
        for (int x = 0; x < band.width; ++x)
          for (int k = 0; k < 4; ++k) band.rgba[(size_t(y) * band.width + x) * 4 + k] = uint8_t(color >> (8 * k));
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(4);
      while (std::chrono::steady_clock::now() < until) {
      }
    };
    return p;
  };
  engine.Register("first", [&](eng::Scene& s) { s.Create("gui").Add<Screen>().picture = slow(kBlue); });
  engine.Register("next", [&](eng::Scene& s) { s.Create("gui").Add<Screen>().picture = slow(kMagenta); });
  engine.LoadSceneNow("first");
  const auto frame = [&] {
    engine.Frame(1.0 / 60, {});
    return renderer->DrawOrHold(engine, kW, kH, 0.001) != eng::Renderer::Shown::Held;
  };
  Pixels px;
  EXPECT_TRUE(frame()) << "the first frame is drawn at once";
  EXPECT_EQ(bands, 0);
  ASSERT_EQ(wholeSizes, (std::vector<std::pair<int, int>>{{kW / 4, kH / 4}}));
  ASSERT_TRUE(gl->Read(&px.rgba));
  EXPECT_EQ(px.at(kW / 2, kH / 2), kGreen) << "the small copy, scaled up";
  int held = 0;
  while (!frame()) {
    ASSERT_LT(++held, 100);
    ASSERT_TRUE(gl->Read(&px.rgba));
    EXPECT_EQ(px.at(kW / 2, kH / 2), kGreen) << "the first frame stays";
  }
  EXPECT_GE(held, 2) << "the picture itself came in bands";
  ASSERT_TRUE(gl->Read(&px.rgba));
  EXPECT_EQ(px.Count(kW / 2, kH / 2, kW / 2 - 1, kBlue, 0), (kW - 1) * (kW - 1)) << "all of it, once done";

  engine.LoadSceneNow("next");
  bands = 0;
  held = 0;
  while (!frame()) {
    ++held;
    ASSERT_LT(held, 100);
    ASSERT_TRUE(gl->Read(&px.rgba));
    EXPECT_EQ(px.at(kW / 2, kH / 2), kBlue) << "the last frame stays";
  }
  EXPECT_GE(held, 2);
  EXPECT_EQ(bands, held + 1) << "one band a frame at this budget";
  EXPECT_EQ(wholeSizes.size(), 1u) << "no small copy once a frame is on screen";
  ASSERT_TRUE(gl->Read(&px.rgba));
  EXPECT_EQ(px.Count(kW / 2, kH / 2, kW / 2 - 1, kMagenta, 0), (kW - 1) * (kW - 1)) << "painted whole";
}

// A mesh's picture (the board's face) is painted like the GUI's: in bands while the last frame
// stays, then the mesh is drawn with all of it.
TEST_F(RenderTest, AMeshsPictureIsPaintedInBandsWhileTheLastFrameStays) {
  int bands = 0;
  auto picture = std::make_shared<eng::Picture>();
  picture->name = "face";
  picture->paint = SolidPicture(kMagenta)->paint;
  picture->paintRows = [&bands](eng::Image& band, int, int) {
    ++bands;
    for (size_t i = 0; i < band.rgba.size(); ++i) band.rgba[i] = uint8_t(kMagenta >> (8 * (i % 4)));
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
    while (std::chrono::steady_clock::now() < until) {
    }
  };
  engine.Register("first", [](eng::Scene& s) { s.camera.clearColor = kClear; });
  engine.Register("board", [&](eng::Scene& s) {
    s.camera.clearColor = kClear;
    s.Create("face").mesh = PictureSquare(1.2f, picture);
  });
  engine.LoadSceneNow("first");
  const auto frame = [&] {
    engine.Frame(1.0 / 60, {});
    return renderer->DrawOrHold(engine, kW, kH, 0.001) != eng::Renderer::Shown::Held;
  };
  ASSERT_TRUE(frame());
  engine.LoadSceneNow("board");
  const auto [cx, cy] = ScreenOf({0, 0, 0});
  Pixels px;
  int held = 0;
  while (!frame()) {
    ++held;
    ASSERT_LT(held, 200);
    ASSERT_TRUE(gl->Read(&px.rgba));
    EXPECT_EQ(px.at(cx, cy), kClear) << "the last frame stays";
  }
  EXPECT_GE(held, 2);
  EXPECT_EQ(bands, held + 1);
  ASSERT_TRUE(gl->Read(&px.rgba));
  EXPECT_EQ(px.Count(cx, cy, 5, kMagenta, 2), 121) << "drawn with the whole picture";
}

// Its smaller levels are made band by band on the way: the face drawn small (several texels a
// pixel) looks the same as when painted at once, and every level is the mean of the one below
// (stripes one texel wide, across and down, come out as an even grey).
TEST_F(RenderTest, AMeshsPicturePaintedInBandsIsMipmappedLikeOnePaintedAtOnce) {
  const auto texel = [](int x, int y, uint8_t* p) {
    p[0] = uint8_t(x * 7 + y * 3), p[1] = (y % 2) ? 255 : 0, p[2] = (x % 2) ? 255 : 0, p[3] = 255;
  };
  auto whole = std::make_shared<eng::Picture>();
  whole->name = "whole";
  whole->paint = [&](int w, int h) {
    eng::Image img;
    img.width = w, img.height = h;
    img.rgba.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) texel(x, y, &img.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]);
    return img;
  };
  auto banded = std::make_shared<eng::Picture>(*whole);
  banded->name = "banded";
  int bands = 0;
  banded->paintRows = [&](eng::Image& band, int, int y0) {
    ++bands;
    for (int y = 0; y < band.height; ++y)
      for (int x = 0; x < band.width; ++x)
        texel(x, y0 + y, &band.rgba[(size_t(y) * size_t(band.width) + size_t(x)) * 4]);
  };
  eng::PictureRef shown;
  engine.Register("first", [](eng::Scene& s) { s.camera.clearColor = kClear; });
  engine.Register("face", [&](eng::Scene& s) {
    s.camera.clearColor = kClear;
    s.Create("face").mesh = PictureSquare(0.5f, shown);
  });
  const auto draw = [&](const eng::PictureRef& picture, Pixels* px) {
    engine.LoadSceneNow("first");
    engine.Frame(1.0 / 60, {});
    ASSERT_EQ(renderer->DrawOrHold(engine, kW, kH, 0.0002), eng::Renderer::Shown::Drawn);
    shown = picture;
    engine.LoadSceneNow("face");
    for (int frames = 0;; ++frames) {
      ASSERT_LT(frames, 500);
      engine.Frame(1.0 / 60, {});
      if (renderer->DrawOrHold(engine, kW, kH, 0.0002) != eng::Renderer::Shown::Held) break;
    }
    ASSERT_TRUE(gl->Read(&px->rgba));
  };
  Pixels atOnce, inBands;
  draw(whole, &atOnce);
  draw(banded, &inBands);
  EXPECT_GE(bands, 3);
  const auto [x0, y0] = ScreenOf({-0.5f, 0.5f, 0});
  const auto [x1, y1] = ScreenOf({0.5f, -0.5f, 0});
  ASSERT_GT(x1 - x0, 8);
  ASSERT_LT(x1 - x0, 256 / 3) << "drawn small, from the smaller levels";
  int differing = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) differing += !Pixels::Near(atOnce.at(x, y), inBands.at(x, y), 2);
  EXPECT_EQ(differing, 0);
  int striped = 0;
  for (int y = y0 + 2; y < y1 - 2; ++y)
    for (int x = x0 + 2; x < x1 - 2; ++x) {
      const uint32_t c = inBands.at(x, y);
      striped += std::abs(int(c >> 8 & 0xff) - 128) > 3 || std::abs(int(c >> 16 & 0xff) - 128) > 3;
    }
  EXPECT_EQ(striped, 0);
}

// The headless runner's path: a screenshot of the engine's current frame as a PNG file. It
// makes its own EGL context, so it runs without the fixture's.
TEST(OffscreenScreenshot, WritesTheFrameAsPngTopRowFirst) {
  {
    std::string error;
    bool noDisplay = false;
    if (!eng::OffscreenGl::Open(16, 16, &error, &noDisplay) && noDisplay)
      GTEST_SKIP() << "no EGL display on this machine: " << error;
  }
  eng::Engine engine{kW, kH, "", 1};
  engine.Register("look", BuildLook);
  engine.LoadSceneNow("look");
  engine.Frame(1.0 / 60, {});
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("darts_render_test_" + std::to_string(::getpid()) + ".png")).string();
  ASSERT_TRUE(eng::OffscreenScreenshot(engine, path));
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, kW);
  EXPECT_EQ(h, kH);
  Pixels px;
  px.rgba.assign(data, data + size_t(w) * size_t(h) * 4);
  stbi_image_free(data);
  std::filesystem::remove(path);
  const Vec3 red = engine.scene().camera.WorldToScreen({2.4f, 2.1f, -0.6f}, kW, kH);
  EXPECT_EQ(px.at(2, 2), kClear);
  EXPECT_EQ(px.at(int(red.x), kH - 1 - int(red.y)), kRed) << "top row first";
}

// A screenshot that cannot be written (a full disk) fails the run, with the reason.
TEST(OffscreenScreenshot, AFullDiskFailsTheRun) {
  // Names of this process's own, so that two test runs at once do not read each other's files.
  const auto tmp = std::filesystem::temp_directory_path();
  const std::string stem = "darts_render_full_" + std::to_string(::getpid());
  const std::string err = (tmp / (stem + ".txt")).string(), settings = (tmp / (stem + ".set")).string();
  const std::string cmd = "timeout 60 " + std::string(DARTS_BINARY) + " --headless --settings " + settings +
                          " --quit-after 0.2 --screenshot /dev/full 2> " + err;
  const int raw = std::system(cmd.c_str());
  const std::string message = test::Read(err);
  std::filesystem::remove(err);
  std::filesystem::remove(settings);
  if (message.find("no EGL display") != std::string::npos) GTEST_SKIP() << message;
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << message;
  EXPECT_NE(message.find("cannot write the screenshot /dev/full: No space left on device"), std::string::npos)
      << message;
}

}  // namespace
