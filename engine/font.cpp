/*
 * Keeps the font's bytes for the whole process and hands out views into them, which stay valid
 * because each buffer is filled once. In the browser a missing glyph leads to the asker, set
 * beforehand, and GiveFullFont stores the bytes that come back. Natively the first font already
 * serves as the full one.
 */
#include "engine/font.h"

#include <cstdio>
#include <utility>

namespace eng {

#ifdef DARTS_FONT_BYTES
// The browser build's first font, inside the code.
constexpr unsigned char kFontBytes[] = {
#include DARTS_FONT_BYTES
};
std::span<const unsigned char> FontBytes() { return kFontBytes; }
#else
std::span<const unsigned char> FontBytes() {
  // Runs on the first call only; a failed read is kept as an empty font, not tried again.
  static const std::vector<unsigned char> bytes = [] {
    std::vector<unsigned char> data;
    std::FILE* f = std::fopen(DARTS_FONT, "rb");
    if (f) {
      unsigned char buf[65536];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
      std::fclose(f);
    }
    if (data.empty()) std::fprintf(stderr, "font: %s could not be read; text is not drawn\n", DARTS_FONT);
    return data;
  }();
  return bytes;
}
#endif

namespace {

struct FullFont {
  std::vector<unsigned char> bytes;
  std::function<void()> ask;
  bool asked = false;
  int missed = 0;  // glyphs drawn as the placeholder for want of the whole subset
};

FullFont& Full() {
  static FullFont full;
  return full;
}

}  // namespace

#ifdef __EMSCRIPTEN__
std::span<const unsigned char> FullFontBytes() { return Full().bytes; }
#else
std::span<const unsigned char> FullFontBytes() { return FontBytes(); }
#endif

void WantFullFont() {
  FullFont& f = Full();
  // Without an asker `asked` stays false, so a later call can still ask. It is set before the
  // call, so a nested request does not ask twice.
  if (FullFontBytes().empty() && !f.asked && f.ask) f.asked = true, f.ask();
}

void DrewWithoutFullFont() {
  ++Full().missed;
  WantFullFont();
}

int GlyphsDrawnWithoutFullFont() { return Full().missed; }

void SetFullFontAsker(std::function<void()> ask) { Full().ask = std::move(ask); }

void GiveFullFont(std::vector<unsigned char> bytes) {
  FullFont& f = Full();
  // The first non-empty delivery wins: replacing the vector would leave spans already handed out
  // dangling.
  if (!f.bytes.empty() || bytes.empty()) return;
  f.bytes = std::move(bytes);
}

namespace {
ForeignGlyphSource& TheForeignGlyphSource() {
  static ForeignGlyphSource source;
  return source;
}
}  // namespace

void SetForeignGlyphSource(ForeignGlyphSource source) { TheForeignGlyphSource() = std::move(source); }
const ForeignGlyphSource& ForeignGlyphs() { return TheForeignGlyphSource(); }

}  // namespace eng
