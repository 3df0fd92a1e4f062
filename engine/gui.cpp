// The immediate-mode GUI over Dear ImGui's core.
//
// Every Gui owns an ImGui context with one invisible full-screen window that all elements of a
// frame draw into. ImGui gets its input from the frame's Input snapshot, never from the OS, so
// replays and headless runs behave exactly like the windowed game.
//
// Two things ImGui would get wrong on its own:
// - A tap whose down and up fall into one frame. ImGui only sees the button state per frame,
//   so the pointer goes through a small queue of states and ImGui gets one per frame: the down
//   in this frame, the up in the next.
// - Text outside the Basic Multilingual Plane. This ImGui is built with 16-bit characters and
//   turns an emoji into U+FFFD. A text field therefore hands ImGui a copy in which every such
//   character (and anything else that would not survive: private-use characters, control
//   characters, malformed bytes) stands in as a private-use placeholder, and maps the
//   placeholders back on the way out. Each placeholder shows as the font's one replacement
//   glyph (engine/font.h), and the text the game keeps is exactly what was typed. Typed text
//   is inserted by the field itself (in its callback), which is also where the character
//   limit is counted.
#include "engine/gui.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <vector>

#include "engine/font.h"
#include "engine/steps.h"
#include "engine/utf8.h"

#include <stb_truetype.h>

namespace eng {

namespace {

// The font is rasterised once, large, and scaled down for smaller text.
constexpr float kAtlasPixels = 64;
bool OnlyInFullFont(char32_t c) { return !InRanges(c, kFirstRanges) && InFontRanges(c); }
// What an atlas whose glyphs come later rasterises as it is made: the space (no pixels).
// Every other glyph is drawn when a text first shows it, or in the steps after the first frame.
constexpr CharRange kNowRanges[] = {{0x0020, 0x0020}};

// The whole subset's other characters, in font units (tools/font-metrics.py).
struct LateMetrics {
  char32_t c;
  int16_t advance, x0, y0, x1, y1;
};
constexpr LateMetrics kLateMetrics[] = {
#include DARTS_FONT_METRICS
};
// Ranges as ImGui's zero-ended list, one list for each array of ranges.
template <const auto& Ranges>
const ImWchar* ImGuiRanges() {
  static const std::vector<ImWchar> list = [] {
    std::vector<ImWchar> r;
    for (const CharRange& c : Ranges) r.push_back(ImWchar(c.first)), r.push_back(ImWchar(c.last));
    r.push_back(0);
    return r;
  }();
  return list.data();
}

// ImGui's time must move on even while the game's time stands still.
constexpr float kStillDt = 1.0f / 60;

// Placeholders for characters ImGui cannot hold (see the top of the file).
constexpr char32_t kPlaceholderFirst = 0xE000, kPlaceholderLast = 0xF8FF;

// The editing keys, as indices into ImGui's KeysDown.
int KeyIndex(Key k) {
  switch (k) {
    case Key::Backspace: return 1;
    case Key::Delete: return 2;
    case Key::Left: return 3;
    case Key::Right: return 4;
    case Key::Home: return 5;
    case Key::End: return 6;
    case Key::Return: return 7;
  }
  return 0;
}
constexpr int kKeyCount = 8;

// Splits s into characters: each call takes one off the front; a malformed byte is one
// character of its own. Returns the bytes taken; *ok tells whether they were well formed.
size_t NextChar(std::string_view s, char32_t* cp, bool* ok) {
  const int n = Utf8Sequence(s, cp);
  *ok = n > 0;
  return n > 0 ? size_t(n) : 1;
}

int CountChars(std::string_view s) {
  int n = 0;
  char32_t cp;
  bool ok;
  while (!s.empty()) s.remove_prefix(NextChar(s, &cp, &ok)), ++n;
  return n;
}

// Whether ImGui keeps this character as it is in a text field.
bool ImGuiKeeps(char32_t cp, bool ok) {
  return ok && cp >= 0x20 && cp != 0x7F && cp <= 0xFFFF && !(cp >= kPlaceholderFirst && cp <= kPlaceholderLast);
}

ImTextureID TextureId(size_t index) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(index + 1)); }

const Style& DefaultStyle() {
  static const Style style;
  return style;
}

void BeginScreenWindow() {
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
  ImGui::Begin("##screen", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                   ImGuiWindowFlags_NoScrollWithMouse);
}

// ImGui finds what the pointer is over from the windows of the previous frame. Before the
// first frame and after a change of screen size, a frame that only lays out the screen's
// window comes first, so that a tap in the very first frame or anywhere on a larger screen
// lands. It keeps the pointer and keys as ImGui last saw them: no click starts or ends here.
void LayOutScreen(ImVec2 size) {
  ImGuiIO& io = ImGui::GetIO();
  const ImVec2 pos = io.MousePos;
  const bool down = io.MouseDown[0];
  const ImVec2 display = io.DisplaySize;
  io.DisplaySize = size;
  io.DeltaTime = kStillDt;
  for (int i = 0; i < kKeyCount; ++i) io.KeysDown[i] = false;
  ImGui::NewFrame();
  BeginScreenWindow();
  ImGui::End();
  ImGui::EndFrame();
  io.MousePos = pos;
  io.MouseDown[0] = down;
  io.DisplaySize = display;
}

}  // namespace

struct Gui::Ctx {
  ImGuiContext* imgui = nullptr;
  // Glyphs whose pixels come after the atlas is made: each has its place (a custom rectangle
  // of the atlas, one pixel of padding on the left and top as ImGui's own glyphs have).
  struct LateGlyph {
    char32_t c;
    int rect, w, h;
    bool first;  // its outline is in the first font (FontBytes), not only in the whole subset
    int x = 0, y = 0;  // where its pixels start in the atlas
    bool drawn = false;
  };
  float scale = 1;
  std::vector<LateGlyph> late;  // in the order of their characters
  Steps rasterizing;
  bool awaitingFont = false;  // the steps wait for the whole font
  // Glyphs drawn by the steps since the atlas's version last went up.
  bool unshown = false;
  // The two fonts the late glyphs are drawn from, set up on first use (0 = not yet, -1 = bad).
  stbtt_fontinfo firstFont{}, fullFont{};
  int firstReady = 0, fullReady = 0;

  // Before the atlas is built: a place for each of the font's characters but the space, as
  // large as ImGui's own rasteriser makes its glyph (one size, no oversampling). The game's
  // own characters are measured in `bytes`, the font the atlas is made from; the rest from
  // the metrics of the whole subset (its outlines may not be here yet), in the same units.
  void PlaceLateGlyphs(std::span<const unsigned char> bytes, ImFontAtlas& atlas, ImFont& imfont) {
    stbtt_fontinfo font{};
    if (!stbtt_InitFont(&font, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0))) return;
    scale = stbtt_ScaleForPixelHeight(&font, kAtlasPixels);
    const auto place = [&](const LateMetrics& m, bool first) {
      // As stb_truetype boxes a glyph's bitmap (an empty glyph has none).
      const bool empty = m.x0 == 0 && m.y0 == 0 && m.x1 == 0 && m.y1 == 0;
      const auto down = [&](int v) { return empty ? 0 : int(std::floor(float(v) * scale)); };
      const auto up = [&](int v) { return empty ? 0 : int(std::ceil(float(v) * scale)); };
      const int x0 = down(m.x0), y0 = down(-m.y1), x1 = up(m.x1), y1 = up(-m.y0);
      const int w = x1 - x0, h = y1 - y0;
      const int rect = atlas.AddCustomRectFontGlyph(&imfont, ImWchar(m.c), w + 1, h + 1,
                                                    std::floor(float(m.advance) * scale + 0.5f),
                                                    ImVec2(float(x0), float(y0)));
      late.push_back({m.c, rect, w, h, first});
    };
    for (const CharRange& r : kFirstRanges)
      for (char32_t c = r.first; c <= r.last; ++c) {
        const int glyph = stbtt_FindGlyphIndex(&font, int(c));
        if (!glyph || InRanges(c, kNowRanges)) continue;
        int advance = 0, bearing = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphHMetrics(&font, glyph, &advance, &bearing);
        stbtt_GetGlyphBox(&font, glyph, &x0, &y0, &x1, &y1);
        place({c, int16_t(advance), int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1)}, true);
      }
    for (const LateMetrics& m : kLateMetrics) place(m, false);
    std::sort(late.begin(), late.end(), [](const LateGlyph& a, const LateGlyph& b) { return a.c < b.c; });
  }

  // Once built: each late glyph where ImGui puts its own, past the padding, on the baseline.
  void FitLateGlyphs(ImFontAtlas& atlas, ImFont& imfont) {
    const float top = std::floor(imfont.Ascent + 0.5f);
    for (LateGlyph& g : late) {
      const ImFontAtlasCustomRect& r = *atlas.GetCustomRectByIndex(g.rect);
      g.x = r.X + 1, g.y = r.Y + 1;
      ImFontGlyph* glyph = const_cast<ImFontGlyph*>(imfont.FindGlyphNoFallback(ImWchar(r.GlyphID)));
      if (!glyph) continue;
      glyph->X0 = r.GlyphOffset.x, glyph->Y0 = r.GlyphOffset.y + top;
      glyph->X1 = glyph->X0 + float(g.w), glyph->Y1 = glyph->Y0 + float(g.h);
      glyph->U0 = float(g.x) * atlas.TexUvScale.x, glyph->V0 = float(g.y) * atlas.TexUvScale.y;
      glyph->U1 = float(g.x + g.w) * atlas.TexUvScale.x, glyph->V1 = float(g.y + g.h) * atlas.TexUvScale.y;
      glyph->Visible = g.w > 0 && g.h > 0;
    }
  }

  // The font a late glyph is drawn from; null while the whole subset is not here.
  const stbtt_fontinfo* FontOf(const LateGlyph& g) {
    const std::span<const unsigned char> bytes = g.first ? FontBytes() : FullFontBytes();
    stbtt_fontinfo& font = g.first ? firstFont : fullFont;
    int& ready = g.first ? firstReady : fullReady;
    if (!ready && !bytes.empty())
      ready = stbtt_InitFont(&font, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0)) ? 1 : -1;
    return ready > 0 ? &font : nullptr;
  }

  // Rasterises a late glyph into its place (about 0.2 ms in a phone's browser); false when it
  // was drawn already or its outline is not here yet.
  bool Draw(LateGlyph& g, Atlas& atlas) {
    if (g.drawn) return false;
    const stbtt_fontinfo* font = FontOf(g);
    if (!font) return false;
    const int glyph = stbtt_FindGlyphIndex(font, int(g.c));
    if (glyph && g.w > 0 && g.h > 0)
      stbtt_MakeGlyphBitmap(font, atlas.alpha.data() + size_t(g.y) * size_t(atlas.width) + size_t(g.x), g.w, g.h,
                            atlas.width, scale, scale, glyph);
    g.drawn = true;
    return true;
  }

  // The late glyphs' pixels, a few at a step: first the game's own characters, then, once the
  // whole subset is here (in the browser, once a text has asked for it), the rest. The
  // texture is made again after each of the two, not at every step.
  Steps Rasterize(Atlas& atlas) {
    static constexpr int kGlyphsAStep = 16;
    for (const bool first : {true, false}) {
      while (!first && FullFontBytes().empty()) {
        awaitingFont = true;
        co_await NextStep();
      }
      awaitingFont = false;
      int drawn = 0;
      for (LateGlyph& g : late) {
        if (g.first != first || !Draw(g, atlas)) continue;
        unshown = true;
        if (++drawn % kGlyphsAStep == 0) co_await NextStep();
      }
      ++atlas.version;
      unshown = false;
    }
  }

  // A text is about to show `c`: its glyph, or the placeholder it is drawn as, gets its
  // pixels now if the steps have not reached it, and the texture shows them.
  void Need(char32_t c, Atlas& atlas) {
    ForeignIfMissing(c, atlas);
    if (OnlyInFullFont(c)) WantFullFont();  // its glyph's pixels come with it
    if (late.empty() || InRanges(c, kNowRanges)) return;
    const auto find = [&](char32_t k) {
      auto it = std::lower_bound(late.begin(), late.end(), k, [](const LateGlyph& g, char32_t v) { return g.c < v; });
      return it != late.end() && it->c == k ? &*it : nullptr;
    };
    LateGlyph* g = find(c);
    if (!g) g = find(kPlaceholderChar);  // ImGui draws its fallback glyph
    if (!g) return;
    if (Draw(*g, atlas) || (g->drawn && unshown)) {
      ++atlas.version;
      unshown = false;
    }
  }
  void Need(std::string_view text, Atlas& atlas) {
    // Every glyph drawn, the whole font here, and no other text to draw the rest.
    if (!late.empty() && rasterizing.Done() && !ForeignGlyphs()) return;
    while (!text.empty()) {
      char32_t cp;
      bool ok;
      text.remove_prefix(NextChar(text, &cp, &ok));
      Need(ok ? cp : kPlaceholderChar, atlas);
    }
  }
  // Characters the game's font lacks, drawn by the platform's own text (ForeignGlyphs) into
  // cells of the atlas kept for them when it was made, one glyph a cell. Once every cell is
  // taken, the one shown longest ago is given to the next character (never one shown in this
  // frame: that one is the placeholder until a cell is free). A character the platform has
  // nothing for is asked for once.
  static constexpr int kForeignCells = 64, kCellPixels = 80;
  struct Cell {
    int rect;          // custom rectangle of the atlas
    ImWchar key = 0;   // the character it holds (itself, or its placeholder); 0: free
    int64_t shown = -1;
  };
  ImFont* font = nullptr;
  ImFontAtlas* fonts = nullptr;
  std::vector<Cell> cells;
  int64_t frame = 0;  // GUI frames begun
  std::vector<ImWchar> foreignRefused;

  Cell* CellOf(ImWchar key) {
    for (Cell& c : cells)
      if (c.key == key) return &c;
    return nullptr;
  }

  // `key` is the character as ImGui holds it (itself, or its placeholder), `unit` its UTF-8.
  void Foreign(ImWchar key, std::string_view unit, Atlas& atlas) {
    if (Cell* held = CellOf(key)) {
      held->shown = frame;
      return;
    }
    const ForeignGlyphSource& source = ForeignGlyphs();
    if (!source || !font || atlas.alpha.empty()) return;
    if (std::find(foreignRefused.begin(), foreignRefused.end(), key) != foreignRefused.end()) return;
    Cell* cell = nullptr;
    for (Cell& c : cells)
      if (!c.key || (c.shown < frame && (!cell || (cell->key && c.shown < cell->shown)))) {
        cell = &c;
        if (!c.key) break;
      }
    if (!cell) return;
    ForeignGlyph g;
    if (!source(unit, kAtlasPixels, kCellPixels - 1, &g) || g.width < 0 || g.height < 0 ||
        g.coverage.size() < size_t(g.width) * size_t(g.height)) {
      foreignRefused.push_back(key);
      return;
    }
    if (cell->key) {  // ImFont has no removal: its glyph list without the one given away
      for (int i = 0; i < font->Glyphs.Size; ++i)
        if (font->Glyphs[i].Codepoint == cell->key) {
          font->Glyphs.erase(font->Glyphs.Data + i);
          break;
        }
    }
    cell->key = key;
    cell->shown = frame;
    const ImFontAtlasCustomRect& r = *fonts->GetCustomRectByIndex(cell->rect);
    const int x = r.X + 1, y = r.Y + 1;  // one pixel of padding, as ImGui's own glyphs
    const int w = std::min(g.width, kCellPixels - 1), h = std::min(g.height, kCellPixels - 1);
    for (int row = 0; row < kCellPixels - 1; ++row) {
      uint8_t* to = atlas.alpha.data() + size_t(y + row) * size_t(atlas.width) + size_t(x);
      std::memset(to, 0, size_t(kCellPixels - 1));
      if (row < h) std::memcpy(to, g.coverage.data() + size_t(row) * size_t(g.width), size_t(w));
    }
    const float top = std::floor(font->Ascent + 0.5f) + g.top;
    const ImVec2 uv = fonts->TexUvScale;
    font->AddGlyph(nullptr, key, g.left, top, g.left + float(w), top + float(h), float(x) * uv.x, float(y) * uv.y,
                   float(x + w) * uv.x, float(y + h) * uv.y, g.advance);
    font->BuildLookupTable();
    ++atlas.version;
  }
  // A character ImGui keeps that the font lacks.
  void ForeignIfMissing(char32_t c, Atlas& atlas) {
    if (c < 0x80 || c > 0xFFFF || (c >= kPlaceholderFirst && c <= kPlaceholderLast) || !ForeignGlyphs() || !font) return;
    if (Cell* held = CellOf(ImWchar(c))) {
      held->shown = frame;
      return;
    }
    if (font->FindGlyphNoFallback(ImWchar(c))) return;
    std::string unit;
    AppendUtf8(unit, c);
    Foreign(ImWchar(c), unit, atlas);
  }

  // The screen size the screen's window was last laid out at.
  bool laidOut = false;
  ImVec2 laidOutSize;

  // The pointer states ImGui has yet to see, one per frame; and the one it saw last.
  struct PointerState {
    ImVec2 at;
    bool down = false;
  };
  std::deque<PointerState> pointer;
  bool fedDown = false;
  // This frame's typing for the focused field, in order, applied by the field itself.
  std::vector<TextEdit> edits;

  // Element ids seen this frame, to tell apart elements on the same rectangle.
  std::unordered_map<std::string, int> ids;
  // The ids of the text fields drawn this frame.
  std::vector<ImGuiID> fields;

  // What each placeholder stands for (the original bytes).
  std::vector<std::string> placeholders;

  // The text as ImGui holds it: every character it cannot keep becomes a placeholder. Each
  // glyph it will show is drawn into the atlas if it is not yet.
  std::string ToImGui(std::string_view s, Atlas& atlas) {
    std::string out;
    out.reserve(s.size());
    while (!s.empty()) {
      char32_t cp;
      bool ok;
      const size_t n = NextChar(s, &cp, &ok);
      const std::string_view unit = s.substr(0, n);
      s.remove_prefix(n);
      if (ImGuiKeeps(cp, ok)) {
        Need(cp, atlas);
        out += unit;
        continue;
      }
      Need(kPlaceholderChar, atlas);
      auto it = std::find(placeholders.begin(), placeholders.end(), unit);
      if (it == placeholders.end()) {
        if (placeholders.size() > size_t(kPlaceholderLast - kPlaceholderFirst)) {
          AppendUtf8(out, 0xFFFD);  // out of placeholders: the character is lost
          continue;
        }
        it = placeholders.insert(placeholders.end(), std::string(unit));
      }
      const char32_t key = kPlaceholderFirst + char32_t(it - placeholders.begin());
      if (ok) Foreign(ImWchar(key), unit, atlas);  // drawn by the platform, where it can
      AppendUtf8(out, key);
    }
    return out;
  }

  std::string FromImGui(std::string_view s) const {
    std::string out;
    out.reserve(s.size());
    while (!s.empty()) {
      char32_t cp;
      bool ok;
      const size_t n = NextChar(s, &cp, &ok);
      if (ok && cp >= kPlaceholderFirst && cp - kPlaceholderFirst < placeholders.size())
        out += placeholders[cp - kPlaceholderFirst];
      else
        out += s.substr(0, n);
      s.remove_prefix(n);
    }
    return out;
  }
};

Gui::Gui(bool glyphsLater) : ctx_(std::make_unique<Ctx>()) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ctx_->imgui = ImGui::CreateContext();
  ImGui::SetCurrentContext(ctx_->imgui);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  io.DisplaySize = ImVec2(float(screenW_), float(screenH_));
  io.KeyMap[ImGuiKey_Backspace] = KeyIndex(Key::Backspace);
  io.KeyMap[ImGuiKey_Delete] = KeyIndex(Key::Delete);
  io.KeyMap[ImGuiKey_LeftArrow] = KeyIndex(Key::Left);
  io.KeyMap[ImGuiKey_RightArrow] = KeyIndex(Key::Right);
  io.KeyMap[ImGuiKey_Home] = KeyIndex(Key::Home);
  io.KeyMap[ImGuiKey_End] = KeyIndex(Key::End);
  io.KeyMap[ImGuiKey_Enter] = KeyIndex(Key::Return);

  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowPadding = ImVec2(0, 0);
  style.WindowBorderSize = 0;
  style.WindowRounding = 0;
  style.WindowMinSize = ImVec2(1, 1);
  style.FrameBorderSize = 0;
  style.FrameRounding = 0;
  style.ItemSpacing = ImVec2(0, 0);

  // One size, no oversampling: the glyphs are large enough to scale down cleanly, and the
  // atlas builds in a few milliseconds.
  ImFontConfig config;
  config.OversampleH = config.OversampleV = 1;
  config.PixelSnapH = true;
  // The shared bytes stay ours: the atlas only reads them while it is built. A character the
  // font lacks falls back to the placeholder glyph (ImGui picks U+FFFD first when it is there).
  config.FontDataOwnedByAtlas = false;
  const std::span<const unsigned char> bytes = FontBytes();
  if (!bytes.empty())
    font_ = io.Fonts->AddFontFromMemoryTTF(const_cast<unsigned char*>(bytes.data()), int(bytes.size()), kAtlasPixels,
                                           &config, glyphsLater ? ImGuiRanges<kNowRanges>() : ImGuiRanges<kFontRanges>());
  if (font_ && glyphsLater) ctx_->PlaceLateGlyphs(bytes, *io.Fonts, *font_);
  for (int i = 0; font_ && i < Ctx::kForeignCells; ++i)
    ctx_->cells.push_back({io.Fonts->AddCustomRectRegular(Ctx::kCellPixels, Ctx::kCellPixels)});
  ctx_->font = font_;
  ctx_->fonts = io.Fonts;
#ifndef __EMSCRIPTEN__
  // The browser build has no fallback: its font is inside its own code, and ImGui's built-in
  // font would add 10 KB to every load for a case that cannot happen there.
  if (!font_) {
    std::fprintf(stderr, "gui: font %s not found, using the built-in font\n", DARTS_FONT);
    font_ = io.Fonts->AddFontDefault();
  }
#endif
  // The atlas as ImGui makes it, 8-bit coverage: a quarter of the bytes of RGBA, and no pass
  // over megabytes to widen it. Its height is not rounded up to a power of two (GLES 3 and
  // WebGL 2 take any size).
  io.Fonts->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
  unsigned char* alpha = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsAlpha8(&alpha, &w, &h);
  if (alpha) {
    fontAtlas_.width = w;
    fontAtlas_.height = h;
    fontAtlas_.alpha = {alpha, size_t(w) * size_t(h)};
  }
  if (!ctx_->late.empty() && !fontAtlas_.alpha.empty()) {
    ctx_->FitLateGlyphs(*io.Fonts, *font_);
    ctx_->rasterizing = ctx_->Rasterize(fontAtlas_);
  }
  io.Fonts->TexID = nullptr;  // texture id 0 is the font atlas
  if (previous) ImGui::SetCurrentContext(previous);
}

Work Gui::RasterizeLateGlyphs() {
  if (ctx_->rasterizing.Done()) return Work::Done;
  if (ctx_->awaitingFont && FullFontBytes().empty()) return Work::Waiting;
  return ctx_->rasterizing.Step() ? Work::Done : Work::More;
}

void Gui::HaveGlyphs(std::string_view text) { ctx_->Need(text, fontAtlas_); }

bool Gui::inputQueued() const { return !ctx_->pointer.empty(); }

void Gui::FinishGlyphs() {
  while (RasterizeLateGlyphs() == Work::More) {
  }
}

Gui::~Gui() {
  if (ctx_ && ctx_->imgui) ImGui::DestroyContext(ctx_->imgui);
}

void Gui::BeginFrame(int screenW, int screenH, double dt, const Input& input) {
  ImGui::SetCurrentContext(ctx_->imgui);
  if (inFrame_) EndFrame();
  ++ctx_->frame;
  screenW_ = std::max(0, screenW);
  screenH_ = std::max(0, screenH);
  sx_ = sy_ = 1;
  lastControls_.swap(controls_);
  controls_.clear();
  drawn_.clear();
  textures_.clear();
  ctx_->ids.clear();
  ctx_->fields.clear();
  // No field had the keyboard: nothing still refers to the placeholders.
  if (!wantsText_) ctx_->placeholders.clear();

  time_ += std::max(dt, 0.0);
  ImGuiIO& io = ImGui::GetIO();
  const ImVec2 display{float(screenW_), float(screenH_)};
  if (!ctx_->laidOut || ctx_->laidOutSize.x != display.x || ctx_->laidOutSize.y != display.y) {
    LayOutScreen(display);
    ctx_->laidOut = true;
    ctx_->laidOutSize = display;
  }
  io.DisplaySize = display;
  const float seconds = float(dt);
  io.DeltaTime = seconds > 0 ? seconds : kStillDt;

  // The pointer: queue the states this frame went through (merging repeats), give ImGui one.
  const Pointer& p = input.pointer();
  // A cancelled touch leaves from nowhere, so that it ends on no button.
  const ImVec2 at = p.cancelled ? ImVec2(-FLT_MAX, -FLT_MAX) : ImVec2(p.position.x, float(screenH_) - p.position.y);
  auto& queue = ctx_->pointer;
  const auto push = [&](bool down) {
    if (!queue.empty() && queue.back().down == down)
      queue.back().at = at;
    else
      queue.push_back({at, down});
  };
  if (p.down && p.up) {
    // Both edges in one frame: the pointer went to the other state and back, and ends held
    // or not.
    const bool last = queue.empty() ? ctx_->fedDown : queue.back().down;
    push(!last);
    push(last);
  }
  push(p.held);
  // Taps faster than the frames: drop the oldest down/up pairs rather than lag behind.
  while (queue.size() > 4) queue.erase(queue.begin(), queue.begin() + 2);
  const Ctx::PointerState now = queue.front();
  queue.pop_front();
  if (now.down && !ctx_->fedDown) touchBegan_ = time_, touchScreen_ = screen_;
  io.MousePos = now.at;
  io.MouseDown[0] = now.down;
  ctx_->fedDown = now.down;

  // Keys and text only ever go to a focused field; before one has focus they do nothing. The
  // field applies the frame's typing itself, in order; ImGui sees only a Return, which ends the
  // editing (what was typed after it in the frame goes nowhere, the field having let go).
  ctx_->edits.clear();
  if (wantsText_) ctx_->edits = input.edits();
  for (int i = 0; i < kKeyCount; ++i) {
    io.KeysDown[i] = false;
    io.KeysDownDuration[i] = -1;  // so that a key down in this frame counts as pressed
  }
  for (const TextEdit& e : ctx_->edits)
    if (e.isKey && e.key == Key::Return) io.KeysDown[KeyIndex(Key::Return)] = true;

  ImGui::NewFrame();
  BeginScreenWindow();
  inFrame_ = true;
}

void Gui::EndFrame() {
  if (!inFrame_) return;
  ImGui::SetCurrentContext(ctx_->imgui);
  ImGui::End();
  ImGui::Render();
  inFrame_ = false;
  const ImGuiID active = ImGui::GetActiveID();
  wantsText_ = active != 0 && std::find(ctx_->fields.begin(), ctx_->fields.end(), active) != ctx_->fields.end();
  ctx_->edits.clear();
}

ImDrawData* Gui::drawData() const {
  ImGui::SetCurrentContext(ctx_->imgui);
  return ImGui::GetDrawData();
}

void Gui::ReferenceScaling(float nativeWidth, float nativeHeight) {
  SetScale(float(screenW_) / nativeWidth, float(screenH_) / nativeHeight);
}

std::string Gui::NextId(char kind, Rect r) {
  char key[96];
  std::snprintf(key, sizeof key, "%c%g,%g,%g,%g", kind, double(r.x), double(r.y), double(r.w), double(r.h));
  const int n = ctx_->ids[key]++;
  char label[128];
  std::snprintf(label, sizeof label, "##%s#%d", key, n);
  return label;
}

void Gui::DrawPicture(Rect px, const PictureRef& picture) {
  if (!picture || !inFrame_ || !(px.w > 0) || !(px.h > 0)) return;
  const int w = std::max(1, int(std::lround(px.w))), h = std::max(1, int(std::lround(px.h)));
  size_t index = 0;
  while (index < textures_.size() &&
         !(textures_[index].picture == picture && textures_[index].width == w && textures_[index].height == h))
    ++index;
  if (index == textures_.size()) textures_.push_back({picture, w, h});
  ImGui::GetWindowDrawList()->AddImage(TextureId(index), ImVec2(px.x, px.y), ImVec2(px.x + px.w, px.y + px.h));
}

// Text in the style's size, colour and alignment, each line aligned on its own; with vcenter
// the capitals of the block are centred in the box. Never clipped to the box.
void Gui::DrawText(Rect px, std::string_view text, const Style& style) {
  float size = style.fontSize * std::min(sx_, sy_);  // a tall screen must not push text out sideways
  if (text.empty() || !inFrame_ || !(size > 0.5f) || !font_ || font_->FontSize <= 0) return;
  // As ImGui holds it: a character beyond its reach (an emoji) becomes a placeholder, drawn by
  // the platform where it can; every glyph it shows is drawn into the atlas.
  std::string held;
  for (size_t start = 0; start <= text.size();) {
    size_t stop = text.find('\n', start);
    if (stop == std::string_view::npos) stop = text.size();
    if (start > 0) held += '\n';
    held += ctx_->ToImGui(text.substr(start, stop - start), fontAtlas_);
    start = stop + 1;
  }
  text = held;
  int lines = 1;
  for (char c : text) lines += c == '\n';
  if (style.fitWidth > 0) {
    const float room = style.fitWidth * sx_;
    float widest = 0;
    for (size_t start = 0; start <= text.size();) {
      size_t stop = text.find('\n', start);
      if (stop == std::string_view::npos) stop = text.size();
      widest = std::max(widest, font_->CalcTextSizeA(size, FLT_MAX, 0, text.data() + start, text.data() + stop).x);
      start = stop + 1;
    }
    if (widest > room) size *= room / widest;
  }
  const float scale = size / font_->FontSize;
  float top = px.y;
  if (style.vcenter) {
    const ImFontGlyph* h = font_->FindGlyphNoFallback('H');
    const float capTop = h ? h->Y0 * scale : 0.2f * size, capH = h ? (h->Y1 - h->Y0) * scale : 0.7f * size;
    const float band = style.bandHeight > 0 ? std::min(px.h, style.bandHeight * sy_) : px.h;
    top = px.y + band * 0.5f - (float(lines - 1) * size + capH) * 0.5f - capTop;
  }
  ImDrawList* draw = ImGui::GetWindowDrawList();
  size_t start = 0;
  for (int i = 0; i < lines; ++i) {
    size_t stop = text.find('\n', start);
    if (stop == std::string_view::npos) stop = text.size();
    const char* b = text.data() + start;
    const char* e = text.data() + stop;
    const float w = font_->CalcTextSizeA(size, FLT_MAX, 0, b, e).x;
    float x = px.x;
    if (style.align == Align::Center) x = px.x + (px.w - w) * 0.5f;
    if (style.align == Align::Right) x = px.x + px.w - w;
    draw->AddText(font_, size, ImVec2(std::round(x), std::round(top + float(i) * size)), style.color, b, e);
    start = stop + 1;
  }
}

void Gui::Texture(Rect r, const PictureRef& picture) {
  drawn_.push_back({"texture", r, picture ? picture->name : "", ""});
  DrawPicture(ToPixels(r), picture);
}

void Gui::Label(Rect r, std::string_view text, const StyleRef& style) {
  drawn_.push_back({"label", r, style ? style->name : "", std::string(text)});
  const Style& s = style ? *style : DefaultStyle();
  const Rect px = ToPixels(r);
  DrawPicture(px, s.normal);
  DrawText(px, text, s);
}

void Gui::NewScreen() {
  ++screen_;
  // The first frame of the screen comes next.
  screenStart_ = time_;
}

bool Gui::Covers(Vec2 point) const {
  const Vec2 topLeft(point.x, float(screenH_) - point.y);
  for (const Rect& r : inFrame_ ? lastControls_ : controls_)
    if (r.Contains(topLeft)) return true;
  return false;
}

bool Gui::Button(Rect r, const StyleRef& style, std::string_view text, Vec2 reach) {
  drawn_.push_back({"button", r, style ? style->name : "", std::string(text)});
  const Rect touch = ToPixels({r.x - reach.x, r.y - reach.y, r.w + 2 * reach.x, r.h + 2 * reach.y});
  controls_.push_back(touch);
  if (!inFrame_) return false;
  const Style& s = style ? *style : DefaultStyle();
  const Rect px = ToPixels(r);
  if (!(px.w > 0) || !(px.h > 0) || !(touch.w > 0) || !(touch.h > 0)) return false;
  ImGui::SetCurrentContext(ctx_->imgui);
  ImGui::SetCursorScreenPos(ImVec2(touch.x, touch.y));
  const bool tapped = ImGui::InvisibleButton(NextId('b', r).c_str(), ImVec2(touch.w, touch.h));
  // A GUI outside any screen (screen_ 0: no scene has started) guards nothing, and the first
  // screen no time: no screen came before it whose taps could fall through.
  const bool early = screen_ > 1 && touchBegan_ - screenStart_ < kTapGuard - 1e-9;
  const bool pressed = tapped && (screen_ == 0 || (touchScreen_ == screen_ && !early));
  const bool held = ImGui::IsItemActive() && ImGui::IsItemHovered();
  DrawPicture(px, held && s.pressed ? s.pressed : s.normal);
  DrawText(px, text, s);
  return pressed;
}

std::string Gui::TextField(Rect r, std::string_view text, int maxChars, const StyleRef& style) {
  std::string result(text);
  const Style& s = style ? *style : DefaultStyle();
  const Rect px = ToPixels(r);
  const float size = s.fontSize * std::min(sx_, sy_);
  if (inFrame_ && px.w > 0 && px.h > 0 && size > 0.5f && font_ && font_->FontSize > 0) {
    ImGui::SetCurrentContext(ctx_->imgui);
    DrawPicture(px, s.normal);

    // The buffer is bytes; it has room for maxChars more characters of three bytes each (what
    // a placeholder or any character ImGui keeps takes at most).
    const int limit = std::max(0, maxChars);
    std::string buffer = ctx_->ToImGui(text, fontAtlas_);
    buffer.resize(buffer.size() + 3 * size_t(limit) + 1, '\0');

    // The text sits where a label of this style would put it.
    const float scale = size / font_->FontSize;
    float padY = 0;
    if (s.vcenter) {
      const ImFontGlyph* h = font_->FindGlyphNoFallback('H');
      const float capTop = h ? h->Y0 * scale : 0.2f * size, capH = h ? (h->Y1 - h->Y0) * scale : 0.7f * size;
      padY = std::max(0.0f, px.h * 0.5f - capH * 0.5f - capTop);
    }
    struct Edit {
      Ctx* ctx;
      Atlas* atlas;
      int limit;
    } edit{ctx_.get(), &fontAtlas_, limit};
    // Applies the frame's typing in order: text inserted at the cursor (over the selection), as
    // many whole characters as the limit leaves room for; the editing keys move and delete
    // whole characters; a Return ends it (ImGui lets the field go).
    const ImGuiInputTextCallback applyEdits = [](ImGuiInputTextCallbackData* d) {
      auto* e = static_cast<Edit*>(d->UserData);
      const std::vector<TextEdit> edits = std::move(e->ctx->edits);
      e->ctx->edits.clear();
      for (const TextEdit& edit : edits) {
        if (edit.isKey && edit.key == Key::Return) break;
        const int selStart = std::min(d->SelectionStart, d->SelectionEnd);
        const int selEnd = std::max(d->SelectionStart, d->SelectionEnd);
        const std::string_view current(d->Buf, size_t(d->BufTextLen));
        // Where the character before or after byte `at` starts or ends.
        const auto before = [&](int at) {
          while (at > 0 && (static_cast<unsigned char>(current[size_t(--at)]) & 0xC0) == 0x80) {}
          return at;
        };
        const auto after = [&](int at) {
          if (at < d->BufTextLen) ++at;
          while (at < d->BufTextLen && (static_cast<unsigned char>(current[size_t(at)]) & 0xC0) == 0x80) ++at;
          return at;
        };
        const auto moveTo = [&](int at) { d->CursorPos = d->SelectionStart = d->SelectionEnd = at; };
        if (edit.isKey) {
          const bool selected = selEnd > selStart;
          switch (edit.key) {
            case Key::Backspace:
            case Key::Delete: {
              int from = selStart, to = selEnd;
              if (!selected) {
                from = edit.key == Key::Backspace ? before(d->CursorPos) : d->CursorPos;
                to = edit.key == Key::Backspace ? d->CursorPos : after(d->CursorPos);
              }
              if (to > from) d->DeleteChars(from, to - from);
              moveTo(from);
              break;
            }
            case Key::Left: moveTo(selected ? selStart : before(d->CursorPos)); break;
            case Key::Right: moveTo(selected ? selEnd : after(d->CursorPos)); break;
            case Key::Home: moveTo(0); break;
            case Key::End: moveTo(d->BufTextLen); break;
            case Key::Return: break;
          }
          continue;
        }
        int room = e->limit - CountChars(current) + CountChars(current.substr(size_t(selStart), size_t(selEnd - selStart)));
        std::string insert;
        std::string_view rest = edit.text;
        while (!rest.empty() && room > 0) {
          char32_t cp;
          bool ok;
          const size_t n = NextChar(rest, &cp, &ok);
          // Line breaks, tabs and other control characters are not part of a one-line text.
          if (ok && cp >= 0x20 && cp != 0x7F) insert += e->ctx->ToImGui(rest.substr(0, n), *e->atlas), --room;
          rest.remove_prefix(n);
        }
        if (insert.empty()) continue;
        if (selEnd > selStart) d->DeleteChars(selStart, selEnd - selStart);
        d->InsertChars(d->CursorPos, insert.data(), insert.data() + insert.size());
        moveTo(d->CursorPos);
      }
      return 0;
    };

    ImGui::SetCursorScreenPos(ImVec2(px.x, px.y));
    ImGui::SetWindowFontScale(scale);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(std::round(size * 0.2f), padY));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_Text, s.color);
    ImGui::PushStyleColor(ImGuiCol_TextSelectedBg, (s.color & 0x00FFFFFFu) | 0x60000000u);
    const std::string id = NextId('f', r);
    ctx_->fields.push_back(ImGui::GetID(id.c_str()));
    ImGui::InputTextEx(id.c_str(), nullptr, buffer.data(), int(buffer.size()), ImVec2(px.w, px.h),
                       ImGuiInputTextFlags_CallbackAlways, applyEdits, &edit);
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar();
    ImGui::SetWindowFontScale(1);

    buffer.resize(std::strlen(buffer.c_str()));
    result = ctx_->FromImGui(buffer);
  }
  drawn_.push_back({"textfield", r, style ? style->name : "", result});
  controls_.push_back(ToPixels(r));
  return result;
}

}  // namespace eng
