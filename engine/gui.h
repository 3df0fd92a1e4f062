// The immediate-mode GUI, over Dear ImGui.
//
// Each GUI pass of a component first sets the reference scaling (screen ÷ 800 × 1280), then
// draws full-screen pictures, labels, picture buttons and text fields in reference units from
// the top left. A button reports its press (a tap that ends on it) in the pass that sees it,
// but only for a touch that began on its own screen, kTapGuard seconds or more after that
// screen's first frame: quick taps meant for one screen do not fall through to the next one,
// whose buttons may stand where the old ones stood. The run's first screen has none before
// it, and takes a touch that began on it from its first frame on.
// Headless, the GUI still lays out and takes input; only nothing is drawn. Every pass records
// what it drew, for the dump.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/steps.h"

struct ImDrawData;
struct ImFont;

namespace eng {

struct GuiRecord {
  std::string kind;  // texture, label, button, textfield
  Rect rect;         // reference units
  std::string style; // style or texture name
  std::string text;
};

class Gui {
 public:
  // `glyphsLater`: every glyph gets its place and metrics at once, and its pixels when a text
  // first shows it (HaveGlyphs, and the GUI's own texts) or from RasterizeLateGlyphs, a few at
  // a step: the game's own texts' characters (Latin-1, punctuation, the placeholder) first,
  // then, once the whole font is here, the scripts a typed name can use. Otherwise every glyph
  // is rasterised here.
  explicit Gui(bool glyphsLater = false);
  ~Gui();

  // One step of the late glyphs' rasterising: Done once the atlas is whole (at once when it
  // was made whole), Waiting while the rest waits for the whole font (in the browser, until a
  // text asks for it and it has come). FinishGlyphs does every step that can be done now.
  Work RasterizeLateGlyphs();
  void FinishGlyphs();
  // Whether pointer states or keys of past frames still wait for ImGui (it takes one a frame).
  bool inputQueued() const;
  // The glyphs of a text drawn with the atlas outside the GUI (the renderer's text elements),
  // drawn into it now if they were not yet.
  void HaveGlyphs(std::string_view text);

  static constexpr double kTapGuard = 0.2;  // seconds

  // Called by the engine around the GUI phase of each frame.
  void BeginFrame(int screenW, int screenH, double dt, const Input& input);
  void EndFrame();
  // A new screen (a scene) starts: touches that began before it press none of its buttons.
  void NewScreen();
  // Seconds (real time, as the frames went) since the current screen's first frame.
  double screenAge() const { return time_ - screenStart_; }

  // The GUI transform: scale from reference units to pixels.
  void SetScale(float sx, float sy) { sx_ = sx, sy_ = sy; }
  // The reference scaling every controller applies first in its pass.
  void ReferenceScaling(float nativeWidth, float nativeHeight);

  void Texture(Rect r, const PictureRef& picture);
  void Label(Rect r, std::string_view text, const StyleRef& style);
  // `reach` (reference units) widens where it takes touches on either side, and above and below,
  // beyond its picture; what it draws and records stays at r.
  bool Button(Rect r, const StyleRef& style, std::string_view text = "", Vec2 reach = {0, 0});
  // A single-line text field; returns the edited text. Typing stops at maxChars characters
  // (code points, never cutting a UTF-8 sequence); a longer text given to it stays as it is.
  // Tapping it gives it the keyboard; tapping elsewhere or Return takes it away.
  std::string TextField(Rect r, std::string_view text, int maxChars, const StyleRef& style);

  // Whether a point (screen pixels from the bottom left, as the pointer) lies on a button
  // or text field drawn in the last GUI phase: a touch there is meant for the GUI.
  bool Covers(Vec2 point) const;

  // True while a text field has the keyboard (the platform raises an on-screen keyboard).
  bool wantsText() const { return wantsText_; }

  // What the last GUI phase drew, in order.
  const std::vector<GuiRecord>& drawn() const { return drawn_; }
  // Dear ImGui's draw data of the last frame, for the renderer; null before the first frame.
  // A draw command's texture id is 0 for the font atlas and i + 1 for textures()[i].
  ImDrawData* drawData() const;
  struct Texture2D {
    PictureRef picture;
    int width = 0, height = 0;  // pixels it is shown at
  };
  const std::vector<Texture2D>& textures() const { return textures_; }
  // The font atlas: the glyphs' coverage, one byte a pixel, rows from the top (uploaded once
  // by the renderer, which draws it as white with this alpha). The pixels are ImGui's own,
  // kept as long as the GUI.
  struct Atlas {
    int width = 0, height = 0;
    std::span<uint8_t> alpha;
    int version = 0;  // goes up when pixels change (the late glyphs arrive)
  };
  const Atlas& fontAtlas() const { return fontAtlas_; }
  ImFont* font() const { return font_; }

 private:
  Rect ToPixels(Rect r) const { return {r.x * sx_, r.y * sy_, r.w * sx_, r.h * sy_}; }
  void DrawPicture(Rect px, const PictureRef& picture);
  void DrawText(Rect px, std::string_view text, const Style& style);
  std::string NextId(char kind, Rect r);
  float sx_ = 1, sy_ = 1;
  double time_ = 0, screenStart_ = 0, touchBegan_ = -1;  // real seconds, summed over frames
  int screen_ = 0, touchScreen_ = -1;                   // which screen a touch began on
  int screenW_ = 800, screenH_ = 1280;
  bool wantsText_ = false;
  bool inFrame_ = false;
  std::vector<GuiRecord> drawn_;
  std::vector<Rect> controls_, lastControls_;  // pixel rects of buttons and fields
  std::vector<Texture2D> textures_;
  Atlas fontAtlas_;
  ImFont* font_ = nullptr;
  struct Ctx;
  std::unique_ptr<Ctx> ctx_;
};

}  // namespace eng
