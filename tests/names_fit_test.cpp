// Names of any length and script inside their places: over the match screens' cards (never
// across a card's border) and in the result screen's title (never off the screen), at phone
// sizes; and readable on the navy behind them.
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/gui.h"
#include "engine/utf8.h"
#include "engine/platform/system_font.h"
#include "scenes/art.h"
#include "scenes/paint.h"
#include "scripts/layout.h"

namespace {

struct Bounds {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

// The reference-unit box of what one label draws on a w × h screen.
Bounds Drawn(int w, int h, eng::Rect rect, const std::string& text, const eng::StyleRef& style) {
  eng::Input input;
  eng::Gui gui;
  input.BeginFrame({}, h);
  gui.BeginFrame(w, h, 1.0 / 60, input);
  gui.ReferenceScaling(800, 1280);
  gui.Label(rect, text, style);
  gui.EndFrame();
  Bounds b;
  const ImDrawData* dd = gui.drawData();
  if (!dd) return b;
  for (int n = 0; n < dd->CmdListsCount; ++n)
    for (const ImDrawVert& v : dd->CmdLists[n]->VtxBuffer) {
      const float x = v.pos.x * 800 / float(w), y = v.pos.y * 1280 / float(h);
      b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
    }
  return b;
}

const char* kNames[] = {"Ann", "WWWWW", "Zoë", "José😀", "山田太郎さ", "😀😀😀😀😀", "Ølaßé"};
const int kSizes[][2] = {{1080, 2400}, {412, 915}, {800, 1280}, {1536, 2048}};

TEST(NamesFit, OverTheCardsWithinTheirRectanglesAndAboveTheBorder) {
  struct Side {
    const char* what;
    eng::Rect rect, card;
    eng::Align align;
  };
  const Side sides[] = {
      {"x01 player 1", layout::pvp.name1, layout::pvp.box1, eng::Align::Left},
      {"x01 player 2", layout::pvp.name2, layout::pvp.box2, eng::Align::Center},
      {"Cricket player 1", layout::cricket.name1, layout::cricket.box1, eng::Align::Center},
      {"Cricket player 2", layout::cricket.name2, layout::cricket.box2, eng::Align::Left},
      {"Cricket against the bot", layout::cricVbot.name1, layout::cricVbot.box1, eng::Align::Right},
  };
  for (const Side& s : sides)
    for (const char* name : kNames)
      for (const auto& size : kSizes) {
        const Bounds b = Drawn(size[0], size[1], s.rect, name, art::MatchNameStyle("player", art::kSide1Text, s.align));
        SCOPED_TRACE(std::string(s.what) + " " + name + " at " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
        ASSERT_LT(b.x0, b.x1) << "something is drawn";
        EXPECT_GE(b.x0, s.rect.x - 3);  // a glyph may reach a little past its pen, on whole pixels
        EXPECT_LE(b.x1, s.rect.x + art::kMatchNameWidth + 3);
        EXPECT_GE(b.y0, 0);
        EXPECT_LE(b.y1, s.card.y) << "clear of the card's top border";
        EXPECT_GE(b.x0, 0);
        EXPECT_LE(b.x1, 800);
      }
}

TEST(NamesFit, TheResultTitleStaysOnTheScreenAndOnItsPlate) {
  for (const char* name : kNames)
    for (const auto& size : kSizes) {
      const Bounds b = Drawn(size[0], size[1], layout::win::kName, std::string(name) + " WIN", art::PlayerNameStyle());
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
      EXPECT_GE(b.x0, 9);
      EXPECT_LE(b.x1, 411);
    }
}

// WCAG's contrast ratio of two sRGB colours.
double Luminance(uint32_t rgba) {
  const auto channel = [&](int shift) {
    const double c = double((rgba >> shift) & 0xff) / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(0) + 0.7152 * channel(8) + 0.0722 * channel(16);
}
double Contrast(uint32_t a, uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(NamesFit, TheNamesAndThePlayerLabelReadOnTheNavyBehindThem) {
  const art::Color top = art::pal::kNavyTop;  // the lighter end of the backdrop
  const uint32_t navy = eng::Rgba(uint8_t(top.r * 255), uint8_t(top.g * 255), uint8_t(top.b * 255));
  EXPECT_GE(Contrast(art::kSide1Text, navy), 4.5);
  EXPECT_GE(Contrast(art::kSide2Text, navy), 4.5);
}

}  // namespace

namespace {

// The texture coordinates of the glyph quads a label draws, one (u0, v0) a glyph.
std::vector<std::pair<float, float>> GlyphUvs(eng::Gui& gui, const std::string& text) {
  eng::Input input;
  input.BeginFrame({}, 1280);
  gui.BeginFrame(800, 1280, 1.0 / 60, input);
  gui.ReferenceScaling(800, 1280);
  gui.Label({100, 100, 600, 100}, text, art::MatchNameStyle("player", art::kSide1Text, eng::Align::Left));
  gui.EndFrame();
  std::vector<std::pair<float, float>> uvs;
  const ImDrawData* dd = gui.drawData();
  for (int n = 0; dd && n < dd->CmdListsCount; ++n) {
    const auto& v = dd->CmdLists[n]->VtxBuffer;
    for (int i = 0; i + 3 < v.Size; i += 4) uvs.push_back({v[i].uv.x, v[i].uv.y});
  }
  return uvs;
}

TEST(NamesFit, CharactersTheFontLacksAreDrawnFromASystemFontNotAsThePlaceholder) {
  eng::ForeignGlyph probe;
  if (!eng::SystemFontGlyph("山", 64, 79, &probe)) GTEST_SKIP() << "no system font with CJK here (fonts-wqy-microhei)";
  EXPECT_GT(probe.width, 20);
  EXPECT_GT(probe.height, 20);
  eng::UseSystemFonts();
  eng::Gui gui;
  const auto placeholder = GlyphUvs(gui, "\xEF\xBF\xBD");
  ASSERT_EQ(placeholder.size(), 1u);
  const auto cjk = GlyphUvs(gui, "山田");
  eng::SetForeignGlyphSource(nullptr);
  ASSERT_EQ(cjk.size(), 2u);
  EXPECT_NE(cjk[0], placeholder[0]);
  EXPECT_NE(cjk[1], placeholder[0]);
  EXPECT_NE(cjk[0], cjk[1]);
  // Without a source (headless runs) the same characters are the placeholder.
  eng::Gui headless;
  const auto plain = GlyphUvs(headless, "山");
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0], GlyphUvs(headless, "\xEF\xBF\xBD")[0]);
}

}  // namespace

namespace {

TEST(NamesFit, CharactersBeyondTheAtlasCellsTakeTheCellShownLongestAgo) {
  eng::ForeignGlyph probe;
  if (!eng::SystemFontGlyph("山", 64, 79, &probe)) GTEST_SKIP() << "no system font with CJK here (fonts-wqy-microhei)";
  eng::UseSystemFonts();
  eng::Gui gui;
  const auto placeholder = GlyphUvs(gui, "\xEF\xBF\xBD")[0];
  // A hundred characters of the CJK block, one a frame, then the first again: drawn anew.
  std::string first;
  for (char32_t c = 0x4E00; c < 0x4E00 + 100; ++c) {
    std::string one;
    eng::AppendUtf8(one, c);
    if (first.empty()) first = one;
    const auto uv = GlyphUvs(gui, one);
    ASSERT_EQ(uv.size(), 1u);
    EXPECT_NE(uv[0], placeholder) << "character " << int(c - 0x4E00);
  }
  EXPECT_NE(GlyphUvs(gui, first)[0], placeholder);
  // More of them in one frame than there are cells: the rest are placeholders, none lost.
  std::string many;
  for (char32_t c = 0x5000; c < 0x5000 + 80; ++c) eng::AppendUtf8(many, c);
  const auto uvs = GlyphUvs(gui, many);
  ASSERT_EQ(uvs.size(), 80u);
  EXPECT_EQ(std::count(uvs.begin(), uvs.end(), placeholder), 80 - 64);
  eng::SetForeignGlyphSource(nullptr);
}

}  // namespace

namespace {

// A painted name (the Cricket mark board's rows): its ink, white on clear.
eng::Image PaintName(const std::string& text) {
  art::Canvas c(240, 60);
  art::TextLook look;
  look.color = art::Hex(0xffffff);
  art::DrawText(c, text, {0, 0, 240, 60}, look);
  return c.Release();
}

size_t Ink(const eng::Image& img) {
  size_t n = 0;
  for (size_t i = 3; i < img.rgba.size(); i += 4) n += img.rgba[i] > 128;
  return n;
}

TEST(NamesFit, PaintedNamesTakeTheCharactersTheFontLacksFromASystemFontAndStillFit) {
  eng::ForeignGlyph probe;
  if (!eng::SystemFontGlyph("山", 64, 79, &probe)) GTEST_SKIP() << "no system font with CJK here (fonts-wqy-microhei)";
  const eng::Image placeholders = PaintName("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  eng::UseSystemFonts();
  const eng::Image cjk = PaintName("山田太郎さ");
  const float fitted = art::FitText("山田太郎さ", {0, 0, 60, 60}, art::TextLook{});
  eng::SetForeignGlyphSource(nullptr);
  EXPECT_GT(Ink(cjk), 200u);
  EXPECT_NE(cjk.rgba, placeholders.rgba);
  // A box too narrow for it at its size: drawn smaller to fit, the bitmaps counted.
  EXPECT_LT(fitted, 30 * 0.5f + 1);
  EXPECT_LT(fitted, art::FitText("山田太郎さ", {0, 0, 600, 60}, art::TextLook{}));
}

}  // namespace
