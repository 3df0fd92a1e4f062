/*
 * Turns one UTF-8 character into a coverage bitmap with pixel metrics. SystemFontGlyph decodes the
 * character, FaceFor has fontconfig match a font and loads its file, and stb_truetype scales and
 * draws the glyph. Loaded faces stay in a static map until the process ends, so a file and index
 * pair is read once, though the fontconfig match runs again on each call.
 */
#include "engine/platform/system_font.h"

#ifndef __EMSCRIPTEN__

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <stb_truetype.h>

#include "engine/files.h"
#include "engine/utf8.h"

namespace eng {

namespace {

// The largest font file read (a CJK font is 5 to 20 MB).
constexpr size_t kMaxFontBytes = size_t(64) << 20;

// info keeps a pointer into bytes, so bytes must not change or move once info is set up; std::map
// leaves its entries in place as others are added.
struct Face {
  std::string bytes;
  stbtt_fontinfo info{};
  bool ok = false;
};

// The face fontconfig matches for `c` (a scalable font that has it), or null.
const Face* FaceFor(char32_t c) {
  static FcConfig* config = FcInitLoadConfigAndFonts();
  static std::map<std::pair<std::string, int>, Face> faces;
  if (!config) return nullptr;
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* wanted = FcCharSetCreate();
  FcCharSetAddChar(wanted, FcChar32(c));
  FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcCharSetDestroy(wanted);
  FcPatternDestroy(pattern);
  if (!match) return nullptr;
  FcChar8* file = nullptr;
  FcCharSet* has = nullptr;
  int index = 0;
  // FcFontMatch returns the nearest font even when it lacks the character, so the match's own
  // character set is checked.
  const bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                     FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, FcChar32(c));
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  // file points into match, so the path is copied before match is destroyed.
  const std::string path = found ? reinterpret_cast<const char*>(file) : "";
  FcPatternDestroy(match);
  if (path.empty()) return nullptr;
  // A face that failed to load stays here with ok false, so it is neither read nor reported a
  // second time.
  auto [it, added] = faces.try_emplace({path, index});
  Face& face = it->second;
  if (added) {
    std::string why;
    if (ReadRegularFile(path, kMaxFontBytes, &face.bytes, &why) == ReadResult::Ok) {
      const auto* data = reinterpret_cast<const unsigned char*>(face.bytes.data());
      const int offset = stbtt_GetFontOffsetForIndex(data, index);
      face.ok = offset >= 0 && stbtt_InitFont(&face.info, data, offset);
    }
    if (!face.ok) std::fprintf(stderr, "gui: the system font %s cannot be read%s%s\n", path.c_str(), why.empty() ? "" : ": ", why.c_str());
  }
  return face.ok ? &face : nullptr;
}

}  // namespace

bool SystemFontGlyph(std::string_view character, float pixelHeight, int cell, ForeignGlyph* out) {
  char32_t c = 0;
  if (Utf8Sequence(character, &c) != int(character.size())) return false;
  const Face* face = FaceFor(c);
  if (!face) return false;
  const int glyph = stbtt_FindGlyphIndex(&face->info, int(c));
  if (!glyph) return false;
  const float scale = stbtt_ScaleForPixelHeight(&face->info, pixelHeight);
  int advance = 0, bearing = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphHMetrics(&face->info, glyph, &advance, &bearing);
  stbtt_GetGlyphBitmapBox(&face->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
  if (x1 <= x0 || y1 <= y0) return false;  // no outline here (a bitmap-only font)
  // A glyph larger than the cell is clipped at its right and bottom: one 40 pixels wide in a cell
  // of 32 keeps the left 32 columns.
  out->width = std::min(x1 - x0, cell);
  out->height = std::min(y1 - y0, cell);
  out->coverage.assign(size_t(out->width) * size_t(out->height), 0);
  stbtt_MakeGlyphBitmap(&face->info, out->coverage.data(), out->width, out->height, out->width, scale, scale, glyph);
  out->left = float(x0);
  out->top = float(y0);
  // The advance is in font units, the box already in pixels: 1000 units at scale 0.02 make 20.
  out->advance = float(advance) * scale;
  return true;
}

void UseSystemFonts() { SetForeignGlyphSource(SystemFontGlyph); }

}  // namespace eng

#endif
