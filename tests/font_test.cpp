// The font subset the build cuts: every character the game's text can show is in it, with the
// outlines and kerning of the font it was cut from, and a character it lacks (an emoji, a
// script it does not hold) is drawn as one visible placeholder, by the GUI and the painter.
#include <gtest/gtest.h>

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "engine/font.h"
#include "engine/gui.h"
#include "scenes/paint.h"
#include "scripts/texts.h"

// The font rasteriser (the target stb).
#include <stb_truetype.h>

namespace {

std::vector<unsigned char> ReadAll(const char* path) {
  std::vector<unsigned char> data;
  if (std::FILE* f = std::fopen(path, "rb")) {
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    std::fclose(f);
  }
  return data;
}

struct Font {
  explicit Font(std::span<const unsigned char> bytes) : ok(!bytes.empty() && stbtt_InitFont(&info, bytes.data(), 0)) {}
  stbtt_fontinfo info{};
  bool ok;
};

TEST(FontSubset, HoldsEveryCharacterOfTheGamesRangesWithTheSourcesShapesAndKerning) {
  const std::vector<unsigned char> sourceBytes = ReadAll(DARTS_FONT_SOURCE);
  Font source(sourceBytes), subset(eng::FontBytes());
  ASSERT_TRUE(source.ok) << DARTS_FONT_SOURCE;
  ASSERT_TRUE(subset.ok) << DARTS_FONT;
  EXPECT_LT(eng::FontBytes().size(), sourceBytes.size() / 4);

  int kept = 0;
  for (const eng::CharRange& r : eng::kFontRanges)
    for (char32_t c = r.first; c <= r.last; ++c) {
      const int from = stbtt_FindGlyphIndex(&source.info, int(c));
      if (!from) continue;
      const int to = stbtt_FindGlyphIndex(&subset.info, int(c));
      ASSERT_NE(to, 0) << "U+" << std::hex << unsigned(c) << " was cut";
      int a0, l0, a1, l1;
      stbtt_GetGlyphHMetrics(&source.info, from, &a0, &l0);
      stbtt_GetGlyphHMetrics(&subset.info, to, &a1, &l1);
      EXPECT_EQ(a0, a1) << "U+" << std::hex << unsigned(c);
      ++kept;
    }
  EXPECT_GT(kept, 900);
  EXPECT_NE(stbtt_FindGlyphIndex(&subset.info, int(eng::kPlaceholderChar)), 0);
  EXPECT_EQ(stbtt_FindGlyphIndex(&subset.info, 0x4E2D), 0) << "a character outside the ranges stays out";

  // Kerning pairs survive the cut (the painter lays out captions with them).
  for (const char* pair : {"AV", "To", "LT", "Yo"}) {
    const auto kern = [&](const Font& f) { return stbtt_GetCodepointKernAdvance(&f.info, pair[0], pair[1]); };
    EXPECT_EQ(kern(subset), kern(source)) << pair;
    EXPECT_NE(kern(subset), 0) << pair;
  }
}

// Every text the game shows, in every language, is drawn from the first font: its characters
// are in the first ranges, and the first font file has a glyph for each.
TEST(FontSubset, TheFirstFontHoldsEveryCharacterOfTheGamesTexts) {
  const std::vector<unsigned char> firstBytes = ReadAll(DARTS_FONT_FIRST);
  Font first(firstBytes);
  ASSERT_TRUE(first.ok) << DARTS_FONT_FIRST;
  for (const texts::Table* table : texts::kLanguages)
    for (const texts::Row& row : *table) {
      const std::string_view text = row.text;
      for (size_t i = 0; i < text.size();) {
        // One UTF-8 sequence.
        const unsigned char b = text[i];
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
        for (int k = 1; k < n && i + k < text.size(); ++k) c = (c << 6) | (text[i + k] & 0x3F);
        i += n;
        if (c == '\n') continue;  // a line break, not a glyph
        EXPECT_TRUE(eng::InRanges(c, eng::kFirstRanges)) << "U+" << std::hex << unsigned(c) << " in \"" << text << "\"";
        EXPECT_NE(stbtt_FindGlyphIndex(&first.info, int(c)), 0) << "U+" << std::hex << unsigned(c) << " in \"" << text << "\"";
      }
    }
}

TEST(FontSubset, ACharacterTheFontLacksIsOnePlaceholderInTheGuiAndThePainter) {
  const std::string placeholder = "\xEF\xBF\xBD";   // U+FFFD
  const std::string emoji = "\xF0\x9F\x98\x80";     // U+1F600
  const std::string han = "\xE4\xB8\xAD";           // U+4E2D, a script the subset leaves out
  ASSERT_TRUE(art::FontLoaded());
  const float one = art::TextWidth(placeholder, 40);
  ASSERT_GT(one, 10);
  for (const std::string& missing : {emoji, han}) {
    EXPECT_FLOAT_EQ(art::TextWidth("A" + missing + "B", 40), art::TextWidth("A" + placeholder + "B", 40));
    EXPECT_FALSE(art::TextPath(missing, {0, 0}, 40).empty());
  }

  eng::Gui gui;
  ImFont* font = gui.font();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(unsigned(font->FallbackChar), unsigned(eng::kPlaceholderChar));
  ASSERT_NE(font->FallbackGlyph, nullptr);
  EXPECT_TRUE(font->FallbackGlyph->Visible);
  const auto width = [&](const std::string& s) { return font->CalcTextSizeA(64, 1e9f, 0, s.c_str()).x; };
  EXPECT_FLOAT_EQ(width("A" + emoji), width("A" + placeholder)) << "an emoji is one placeholder, not two";
  EXPECT_FLOAT_EQ(width("A" + han), width("A" + placeholder));
}

}  // namespace

// The window's atlas rasterises its glyphs after it is made: they have their final metrics
// from the start, no pixels until a text shows them or the steps have run, and then exactly
// the pixels of an atlas made at once.
TEST(FontAtlas, GlyphsRasterisedLaterMatchAnAtlasMadeAtOnce) {
  eng::Gui whole, later(/*glyphsLater=*/true);
  const auto crop = [](const eng::Gui& gui, const ImFontGlyph& g) {
    const eng::Gui::Atlas& a = gui.fontAtlas();
    const int x0 = int(std::lround(g.U0 * float(a.width))), y0 = int(std::lround(g.V0 * float(a.height)));
    const int x1 = int(std::lround(g.U1 * float(a.width))), y1 = int(std::lround(g.V1 * float(a.height)));
    std::vector<uint8_t> px;
    for (int y = y0; y < y1; ++y)
      px.insert(px.end(), a.alpha.begin() + y * a.width + x0, a.alpha.begin() + y * a.width + x1);
    return px;
  };
  const auto glyph = [](const eng::Gui& gui, char32_t c) { return gui.font()->FindGlyphNoFallback(ImWchar(c)); };
  const auto sameMetrics = [](const ImFontGlyph& a, const ImFontGlyph& b) {
    return a.X0 == b.X0 && a.Y0 == b.Y0 && a.X1 == b.X1 && a.Y1 == b.Y1 && a.AdvanceX == b.AdvanceX &&
           a.Visible == b.Visible;
  };
  const auto blank = [&](char32_t c) {
    const std::vector<uint8_t> px = crop(later, *glyph(later, c));
    return std::count(px.begin(), px.end(), 0) == std::ptrdiff_t(px.size());
  };
  // The game's own characters, then the names' scripts.
  const char32_t cases[] = {'A', 'g', 0x00E9, 0x2026, 0xFFFD, 0x0151, 0x0416, 0x03A9, 0x0434, 0x01C4};
  for (const char32_t c : cases) {
    const ImFontGlyph *a = glyph(whole, c), *b = glyph(later, c);
    ASSERT_TRUE(a && b) << unsigned(c);
    EXPECT_TRUE(sameMetrics(*a, *b)) << unsigned(c);
    ASSERT_EQ(crop(whole, *a).size(), crop(later, *b).size()) << unsigned(c);
    EXPECT_TRUE(blank(c)) << unsigned(c) << " drawn too soon";
  }
  EXPECT_EQ(whole.font()->Glyphs.Size, later.font()->Glyphs.Size);

  // A text drawn with the atlas gets its glyphs at once, and the placeholder for a character
  // the font lacks; nothing else.
  int version = later.fontAtlas().version;
  later.HaveGlyphs("Ag \xF0\x9F\x8E\xAF");
  EXPECT_GT(later.fontAtlas().version, version);
  for (const char32_t c : {char32_t('A'), char32_t('g'), char32_t(0xFFFD)})
    EXPECT_EQ(crop(whole, *glyph(whole, c)), crop(later, *glyph(later, c))) << unsigned(c);
  EXPECT_TRUE(blank(0x00E9));
  version = later.fontAtlas().version;
  later.HaveGlyphs("gA");
  EXPECT_EQ(later.fontAtlas().version, version) << "glyphs drawn before are not drawn again";

  int steps = 0;
  while (later.RasterizeLateGlyphs() == eng::Work::More) ++steps;
  EXPECT_GT(steps, 10) << "the late glyphs come in many small steps";
  EXPECT_GT(later.fontAtlas().version, version);
  for (const char32_t c : cases) EXPECT_EQ(crop(whole, *glyph(whole, c)), crop(later, *glyph(later, c))) << unsigned(c);
  EXPECT_EQ(whole.RasterizeLateGlyphs(), eng::Work::Done) << "an atlas made at once has nothing left to do";
}
