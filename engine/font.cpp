#include "engine/font.h"

#include <cstdio>

// stb_truetype, for the painter and the board. Natively it is Debian's libstb, the copy its
// Dear ImGui rasterises with too; the browser build has no libstb and compiles it here, once.
#ifdef DARTS_COMPILE_STB_TRUETYPE
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop
#endif

namespace eng {

std::span<const unsigned char> FontBytes() {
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

}  // namespace eng
