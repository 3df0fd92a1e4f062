// Natively, the characters the game's font lacks (a name in CJK) come from a system font that
// fontconfig finds for each, rasterised with stb_truetype; a character no installed outline
// font has (colour emoji are bitmaps) stays the placeholder.
#pragma once

#include <string_view>

#include "engine/font.h"

namespace eng {

bool SystemFontGlyph(std::string_view character, float pixelHeight, int cell, ForeignGlyph* out);

// Makes SystemFontGlyph the GUI's source of those characters (engine/font.h).
void UseSystemFonts();

}  // namespace eng
