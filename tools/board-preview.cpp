// Writes pictures of the board for looking at them.
//
//   board-preview texture OUT.png [--regions]   the face picture; --regions outlines the
//                                               collider pieces on it in magenta
//   board-preview mesh board|dart|marker OUT.png [YAW PITCH]
//                                               a flat-shaded orthographic view of a mesh
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include <stb_image_write.h>

#include "scenes/board.h"

namespace {

// Pixels are four bytes each and rows are packed with no padding, hence the stride of width * 4.
// Both callers turn false into exit status 1.
bool Write(const char* path, const eng::Image& img) {
  if (!stbi_write_png(path, img.width, img.height, 4, img.rgba.data(), img.width * 4)) {
    std::fprintf(stderr, "cannot write %s\n", path);
    return false;
  }
  return true;
}

void Line(eng::Image& img, glm::vec2 a, glm::vec2 b) {
  // The added 1 keeps each step under one pixel, so the line has no gaps: a length of 10 gives 11
  // steps of about 0.91. It also avoids a division by zero when a and b coincide.
  int steps = int(glm::length(b - a)) + 1;
  for (int k = 0; k <= steps; ++k) {
    glm::vec2 p = a + (b - a) * (float(k) / steps);
    int x = int(p.x), y = int(p.y);
    // A point at the right or bottom border maps to x == width or y == height, one past the last
    // pixel, so it is skipped.
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
    uint8_t* px = &img.rgba[(size_t(y) * img.width + x) * 4];
    px[0] = 255, px[1] = 0, px[2] = 255;
  }
}

int Texture(const char* out, bool regions) {
  auto t0 = std::chrono::steady_clock::now();
  eng::Image img = game::PaintBoardTexture(2048);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  std::printf("painted %dx%d in %.1f ms\n", img.width, img.height, ms);
  if (regions)
    for (const auto& region : game::BoardRegions())
      for (const auto& piece : region.pieces)
        for (size_t k = 0; k < piece.size(); ++k) {
          // Both axes are scaled by the width, which relies on the picture being square. The
          // modulo closes the outline: with four corners, k = 3 joins corner 3 to corner 0.
          glm::vec2 a = game::BoardUV(piece[k]) * float(img.width);
          glm::vec2 b = game::BoardUV(piece[(k + 1) % piece.size()]) * float(img.width);
          Line(img, a, b);
        }
  return Write(out, img) ? 0 : 1;
}

// Orthographic view: the mesh turned by yaw about y and pitch about x, looked at along +z with
// x to the right (as the thrower looks at the board), lit from the front upper left.
int MeshView(const std::string& which, const char* out, float yaw, float pitch) {
  eng::Mesh mesh = which == "dart" ? game::DartMesh(eng::Rgba(30, 110, 230))
                   : which == "marker" ? game::MarkerMesh()
                                       : game::BoardMesh();
  std::printf("%s: %zu vertices, %zu triangles\n", which.c_str(), mesh.vertices.size(), mesh.indices.size() / 3);
  // This may stay null, in which case the vertex colours alone are drawn.
  const eng::ImageRef texture =
      mesh.picture ? mesh.picture->At(mesh.pictureSize, mesh.pictureSize) : mesh.texture;
  // The rightmost matrix acts first, so yaw comes before pitch. It is a pure rotation and
  // therefore serves normals as well as positions.
  glm::mat3 rot = glm::mat3(glm::rotate(glm::mat4(1), glm::radians(pitch), glm::vec3(1, 0, 0)) *
                            glm::rotate(glm::mat4(1), glm::radians(yaw), glm::vec3(0, 1, 0)));
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (auto& v : mesh.vertices) lo = glm::min(lo, rot * v.position), hi = glm::max(hi, rot * v.position);
  const int size = 1024;
  // One scale for both axes keeps the proportions. The larger span fills 1024 / 1.1, about 931
  // pixels, leaving roughly 46 on either side.
  float extent = std::max(hi.x - lo.x, hi.y - lo.y) * 1.1f;
  glm::vec3 mid = (lo + hi) * 0.5f;
  auto toScreen = [&](glm::vec3 p) {
    p = rot * p;
    // Image rows count downward, so y is flipped; z stays in mesh units, since it is only compared
    // for depth.
    return glm::vec3((p.x - mid.x) / extent * size + size / 2, size / 2 - (p.y - mid.y) / extent * size, p.z);
  };
  eng::Image img;
  img.width = img.height = size;
  img.rgba.assign(size_t(size) * size * 4, 0);
  for (size_t k = 0; k < img.rgba.size(); k += 4) img.rgba[k] = img.rgba[k + 1] = img.rgba[k + 2] = 90, img.rgba[k + 3] = 255;
  std::vector<float> depth(size_t(size) * size, 1e9f);
  const glm::vec3 light = glm::normalize(glm::vec3(-0.4f, 0.6f, -1.0f));  // toward the light
  for (size_t t = 0; t < mesh.indices.size(); t += 3) {
    const eng::Vertex* v[3] = {&mesh.vertices[mesh.indices[t]], &mesh.vertices[mesh.indices[t + 1]],
                               &mesh.vertices[mesh.indices[t + 2]]};
    glm::vec3 s[3] = {toScreen(v[0]->position), toScreen(v[1]->position), toScreen(v[2]->position)};
    // One normal for the whole triangle gives the flat shading. It also decides the culling, so
    // winding order does not matter.
    glm::vec3 n = glm::normalize(rot * (v[0]->normal + v[1]->normal + v[2]->normal));
    if (n.z > 0) continue;  // faces away from the viewer
    // Faces turned from the light keep 0.35 of their colour; a dot product of 0.5 gives 0.675.
    float shade = 0.35f + 0.65f * std::max(0.0f, glm::dot(n, light));
    int x0 = std::max(0, int(std::min({s[0].x, s[1].x, s[2].x}))), x1 = std::min(size - 1, int(std::max({s[0].x, s[1].x, s[2].x})) + 1);
    int y0 = std::max(0, int(std::min({s[0].y, s[1].y, s[2].y}))), y1 = std::min(size - 1, int(std::max({s[0].y, s[1].y, s[2].y})) + 1);
    auto edge = [](glm::vec3 a, glm::vec3 b, glm::vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    float area = edge(s[0], s[1], glm::vec2(s[2]));
    // A triangle seen edge-on covers no area and would make the weights below divide by zero.
    if (std::abs(area) < 1e-9f) continue;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        glm::vec2 p(x + 0.5f, y + 0.5f);
        // Each weight is 1 at its own corner and 0 on the opposite edge. Dividing by the signed
        // area makes them positive inside for either winding.
        float w0 = edge(s[1], s[2], p) / area, w1 = edge(s[2], s[0], p) / area, w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        float z = w0 * s[0].z + w1 * s[1].z + w2 * s[2].z;
        float& d = depth[size_t(y) * size + x];
        // Smaller z is nearer the viewer; on a tie the triangle drawn first stays.
        if (z >= d) continue;
        d = z;
        glm::vec3 c(0);
        for (int k = 0; k < 3; ++k) {
          float w = k == 0 ? w0 : k == 1 ? w1 : w2;
          // Red sits in the lowest byte, then green and blue; the top byte is ignored.
          glm::vec3 col(v[k]->color & 0xff, (v[k]->color >> 8) & 0xff, (v[k]->color >> 16) & 0xff);
          c += w * col;
        }
        if (texture) {  // sample at the interpolated uv
          glm::vec2 uv = w0 * v[0]->uv + w1 * v[1]->uv + w2 * v[2]->uv;
          const eng::Image& tex = *texture;
          // A uv of exactly 1 would index one past the last texel, so it is clamped.
          int tx = std::clamp(int(uv.x * tex.width), 0, tex.width - 1), ty = std::clamp(int(uv.y * tex.height), 0, tex.height - 1);
          const uint8_t* tp = &tex.rgba[(size_t(ty) * tex.width + tx) * 4];
          c *= glm::vec3(tp[0], tp[1], tp[2]) / 255.0f;
        }
        uint8_t* px = &img.rgba[(size_t(y) * size + x) * 4];
        // Alpha keeps the 255 from the background fill.
        for (int k = 0; k < 3; ++k) px[k] = uint8_t(std::clamp(c[k] * shade, 0.0f, 255.0f));
      }
  }
  return Write(out, img) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "texture") == 0)
    return Texture(argv[2], argc >= 4 && std::strcmp(argv[3], "--regions") == 0);
  // YAW may be given without PITCH, which then stays at 20 degrees.
  if (argc >= 4 && std::strcmp(argv[1], "mesh") == 0)
    return MeshView(argv[2], argv[3], argc >= 5 ? std::stof(argv[4]) : 30, argc >= 6 ? std::stof(argv[5]) : 20);
  std::fprintf(stderr,
               "usage: board-preview texture OUT.png [--regions]\n"
               "       board-preview mesh board|dart|marker OUT.png [YAW PITCH]\n");
  return 2;
}
