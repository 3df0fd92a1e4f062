// The game's one typeface, shared by the GUI's atlas, the picture painter and the board.
//
// The font file (DARTS_FONT) is the build's subset of DejaVu Sans Bold: just the characters
// below, with kerning. It is read once, on first use, and every user draws from these bytes.
#pragma once

#include <span>
#include <vector>

namespace eng {

// The characters the game's text can show: Latin with its extensions, Greek, Cyrillic and the
// general punctuation (names can be typed in any of these scripts), and the placeholder.
// The build's font subset keeps exactly these (CMakeLists.txt, DARTS_FONT_UNICODES).
struct CharRange {
  char32_t first, last;
};
inline constexpr CharRange kFontRanges[] = {
    {0x0020, 0x024F}, {0x0370, 0x03FF}, {0x0400, 0x052F}, {0x2010, 0x205E}, {0xFFFD, 0xFFFD}};

// What a character the font lacks (an emoji, a script not above) is drawn as: one visible
// replacement glyph, while the text itself stays as it is.
inline constexpr char32_t kPlaceholderChar = 0xFFFD;

// The font file's bytes; empty when it cannot be read (said once on standard error).
std::span<const unsigned char> FontBytes();

}  // namespace eng
