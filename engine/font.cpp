#include "engine/font.h"

#include <cstdio>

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
