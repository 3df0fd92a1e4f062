// The font subset the build cuts: every character the game's text can show is in it, with the
// outlines and kerning of the font it was cut from, and a character it lacks (an emoji, a
// script it does not hold) is drawn as one visible placeholder, by the GUI and the painter.
#include <gtest/gtest.h>

#include <imgui.h>

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "engine/font.h"
#include "engine/gui.h"
#include "scenes/paint.h"

// The font rasteriser, compiled once in engine/font.cpp.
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
