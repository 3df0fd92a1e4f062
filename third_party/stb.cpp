// The browser build's stb: the implementations of the parts of Debian's libstb-dev headers that
// the game and its Dear ImGui use, compiled once. The native build links Debian's libstb, which
// holds the same code (its Dear ImGui rasterises with it too), so this file is not part of it.
//
// stb_truetype and stb_rect_pack go together: Dear ImGui packs its atlas into the rectangle
// packer's state that stb_truetype made, so both must be the one same packer. stb_image_write
// encodes the offscreen screenshots.
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_rect_pack.h>
#include <stb_truetype.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop
