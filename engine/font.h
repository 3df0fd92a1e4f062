// The game's one typeface, shared by the GUI's atlas, the picture painter and the board.
//
// The font file is the build's subset of DejaVu Sans Bold: just the characters below, with
// kerning. Natively it is read once, on first use, and every user draws from these bytes. The
// browser build carries inside darts.wasm a subset of the characters of the game's own texts
// (DARTS_FONT); the whole subset comes from the page the first time a name needs another
// character (WantFullFont), a few tenths of a second later on a slow network.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace eng {

struct CharRange {
  char32_t first, last;
};
// kFontRanges: the characters the game's text can show: Latin with its extensions, Greek,
// Cyrillic and the general punctuation (names can be typed in any of these scripts), and the
// placeholder; the build's font subset keeps exactly these.
// kFirstRanges: the characters of the game's own texts (scripts/texts.h) and of names in Latin:
// all the browser build's font holds at first.
// Both are written by CMakeLists.txt (DARTS_FONT_UNICODES, DARTS_FONT_FIRST_UNICODES), which
// cuts the fonts to them.
#include DARTS_FONT_RANGES
template <std::size_t N>
constexpr bool InRanges(char32_t c, const CharRange (&ranges)[N]) {
  for (const CharRange& r : ranges)
    if (c >= r.first && c <= r.last) return true;
  return false;
}
inline constexpr bool InFontRanges(char32_t c) { return InRanges(c, kFontRanges); }

// What a character the font lacks (an emoji, a script not above) is drawn as: one visible
// replacement glyph, while the text itself stays as it is.
inline constexpr char32_t kPlaceholderChar = 0xFFFD;

// The font file's bytes; empty when it cannot be read (said once on standard error). In the
// browser build: the game's own texts' characters only.
std::span<const unsigned char> FontBytes();

// Every character of kFontRanges: natively FontBytes(); in the browser, empty until the page
// has brought the whole subset. The bytes stay where they are once here.
std::span<const unsigned char> FullFontBytes();
// Asks for the whole subset (the first time only; natively it is here already).
void WantFullFont();
// The same, from the painter drawing the placeholder for a character the whole subset has;
// counted, so that a picture painted meanwhile (a name on Cricket's mark board) can tell it is
// to be painted again once the whole subset is here.
void DrewWithoutFullFont();
int GlyphsDrawnWithoutFullFont();
// The browser build's side: how to ask the page, and the bytes once they came.
void SetFullFontAsker(std::function<void()> ask);
void GiveFullFont(std::vector<unsigned char> bytes);

// A character the game's font lacks (a name in CJK, an emoji), drawn by the platform's own
// text: the browser's (its canvas, with the phone's system fonts), natively a system font
// found with fontconfig. Coverage, one byte a pixel, rows from the top.
struct ForeignGlyph {
  int width = 0, height = 0;
  std::vector<unsigned char> coverage;
  float left = 0;     // from the pen to the bitmap's left edge, in pixels
  float top = 0;      // from the baseline to the bitmap's top (negative: above it)
  float advance = 0;  // from this pen to the next
};
// `character` is one character in UTF-8; `pixelHeight` the font's size, ascent to descent,
// and `cell` the largest side the bitmap may have. False: nothing can draw it.
using ForeignGlyphSource = std::function<bool(std::string_view character, float pixelHeight, int cell, ForeignGlyph* out)>;
// Set by the windowed runner (and the screens tool); headless runs have none, and draw the
// placeholder, as everywhere the platform has nothing for the character.
void SetForeignGlyphSource(ForeignGlyphSource source);
const ForeignGlyphSource& ForeignGlyphs();

}  // namespace eng
