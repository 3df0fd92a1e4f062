// [SECTION] Shaders
// [SECTION] GPU caches: meshes and textures, kept by pointer, freed when unused
// [SECTION] Text: glyph quads from the GUI's font atlas
// [SECTION] The frame: world, labels, GUI, text elements
#include "engine/render/renderer.h"

#include <GLES3/gl3.h>
#include <imgui.h>
#include <imgui_internal.h>  // ImTextCharFromUtf8

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/engine.h"
#include "engine/text.h"

namespace eng {

namespace {

// ---------------------------------------------------------------------------------------------
// [SECTION] Shaders

const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * world;
}
)";

// Both faces are lit alike: the normal is turned toward the camera before shading. The
// see-through variant drops fully clear fragments, so that they leave the depth alone.
const char* kMeshFragment = R"(
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;  // the way the light travels, unit length
uniform float uAmbient;
uniform float uLit;  // 1 lit, 0 unlit, -1 unlit and untextured (colours alone)
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
#ifndef SEE_THROUGH
  // Colours alone (unlit, untextured: uLit < 0), as a screen-filling backdrop: a fill, no more.
  if (uLit < -0.5) {
    fragColor = vColor;
    return;
  }
#endif
  vec4 color = vColor * texture(uTexture, vUv);
#ifdef SEE_THROUGH
  if (color.a < 0.004) discard;
#endif
  float light = 1.0;
  float len = length(vNormal);
  if (uLit > 0.5 && len > 1e-6) {
    vec3 n = vNormal / len;
    if (dot(n, uCameraPosition - vWorld) < 0.0) n = -n;
    light = uAmbient + (1.0 - uAmbient) * max(dot(n, -uLightDirection), 0.0);
  }
  fragColor = vec4(color.rgb * light, color.a);
}
)";

// GUI draw lists and text: pixels from the top left, colour × texture, straight alpha.
const char* kFlatVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

const char* kFlatFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uCoverage;  // 1: the texture is the font atlas, coverage in red, drawn as white
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  fragColor = vColor * (uCoverage > 0.5 ? vec4(1.0, 1.0, 1.0, t.r) : t);
}
)";

// A shader program made in two halves: Start() hands the driver the sources and the link
// without waiting for its answer, Finish() asks how it went (a wait, if the driver is not done).
// Between the two the driver compiles while the game builds its first screen: in a browser the
// GPU process compiles, and each question is a round trip to it (20-35 ms of a phone's start
// for the three programs when asked at once).
struct PendingProgram {
  GLuint program = 0, vertex = 0, fragment = 0;

  void Start(const char* vertexSource, const char* fragmentSource) {
    vertex = glCreateShader(GL_VERTEX_SHADER);
    fragment = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(vertex, 1, &vertexSource, nullptr);
    glShaderSource(fragment, 1, &fragmentSource, nullptr);
    glCompileShader(vertex);
    glCompileShader(fragment);
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
  }

  // The program, or 0 (said on standard error) when a shader does not compile or link.
  GLuint Finish() {
    GLint ok = 0;
    char log[1024] = {};
    for (GLuint shader : {vertex, fragment}) {
      glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
      if (!ok) {
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "renderer: a shader does not compile: %s\n", log);
        break;
      }
    }
    if (ok) {
      glGetProgramiv(program, GL_LINK_STATUS, &ok);
      if (!ok) {
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        std::fprintf(stderr, "renderer: a shader program does not link: %s\n", log);
      }
    }
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (!ok) glDeleteProgram(program);
    const GLuint made = ok ? program : 0;
    *this = {};
    return made;
  }
};

Vec4 ColorOf(uint32_t c) {
  return Vec4(float(c & 0xff), float(c >> 8 & 0xff), float(c >> 16 & 0xff), float(c >> 24 & 0xff)) / 255.0f;
}

// An orthographic projection of pixels from the top left of a w × h area.
Mat4 PixelProjection(float left, float top, float w, float h) {
  return glm::ortho(left, left + w, top + h, top, -1.0f, 1.0f);
}

// The signature of a frame: a 64-bit hash of the bytes of what it draws, a word at a time.
struct FrameHash {
  uint64_t value = 0x9e3779b97f4a7c15ull;
  void Word(uint64_t w) {
    value ^= w * 0xbf58476d1ce4e5b9ull;
    value = (value << 27 | value >> 37) * 0x94d049bb133111ebull;
  }
  void Bytes(const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (; n >= 8; b += 8, n -= 8) {
      uint64_t w;
      std::memcpy(&w, b, 8);
      Word(w);
    }
    uint64_t w = uint64_t(n) << 56;
    if (n) std::memcpy(&w, b, n);
    Word(w);
  }
  template <class T>
  void Add(const T& v) {
    static_assert(std::has_unique_object_representations_v<T> || std::is_floating_point_v<T> ||
                  std::is_same_v<T, ImVec2> || std::is_same_v<T, ImVec4> || std::is_same_v<T, Vec3> ||
                  std::is_same_v<T, Mat4>, "a value without padding");
    Bytes(&v, sizeof v);
  }
};

// Frames an entry may go unused before it is freed (two seconds at 60 fps): long enough that
// an object hidden for a moment keeps its mesh, short enough that a scene load frees the old
// scene's meshes and pictures soon after.
constexpr int64_t kKeepFrames = 120;

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] GPU caches

struct Renderer::Impl {
  struct GpuMesh {
    MeshRef mesh;  // held, so that the pointer key cannot be reused while cached
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    bool blended = false;  // has see-through vertices
    bool tiles = false;    // has texture coordinates outside 0..1: its texture repeats
    int64_t lastUsed = 0;
  };
  struct GpuTexture {
    ImageRef image;
    GLuint id = 0;
    bool hasAlpha = false;
    int64_t lastUsed = 0;
  };
  // The levels of a mipmapped texture as its rows come (see AddRows): rows done at each level,
  // and at each a row still waiting for the one below it. Empty: no levels made this way.
  struct MipChain {
    std::vector<int> levelRows;
    std::vector<std::vector<uint8_t>> unpaired;
    explicit MipChain(int levels = 0) : levelRows(size_t(levels), 0), unpaired(size_t(levels)) {}
  };
  // A GUI picture's painting at one size, on the GPU. A picture shown at two sizes keeps both
  // here. A picture painted band by band goes to its texture a band at a time: only one band's
  // pixels are ever in memory.
  struct Painting {
    PictureRef picture;
    bool forMesh = false;  // mipmapped, for a mesh (GpuTexture view), not for the GUI
    GpuTexture view;       // the texture, for drawing a mesh with it once ready
    GLuint id = 0;     // the texture
    GLuint standIn = 0;  // a smaller copy, shown in its place until it is ready
    int rowsDone = 0;  // rows of it painted so far
    double secondsPerRow = 0;  // the pace of its last band
    bool ready = false;
    int64_t lastUsed = 0;
    MipChain mips;  // a mipmapped painting's levels, made from its bands on the way
  };
  struct PaintingKey {
    const Picture* picture;
    int w, h;
    bool operator==(const PaintingKey&) const = default;
  };
  struct PaintingHash {
    size_t operator()(const PaintingKey& k) const {
      return std::hash<const void*>()(k.picture) ^ (size_t(k.w) * 73856093u) ^ (size_t(k.h) * 19349663u);
    }
  };
  struct MeshDraw {
    const GpuMesh* gpu;
    const GpuTexture* texture;
    Mat4 model;
    float depth;
  };
  struct TextBatch {
    std::vector<ImDrawVert> vertices;
    std::vector<uint32_t> indices;
    void clear() { vertices.clear(), indices.clear(); }
  };

  struct MeshShader {
    GLuint program = 0;
    PendingProgram pending;
    GLint uModel = -1, uViewProjection = -1, uNormalMatrix = -1, uCameraPosition = -1, uLightDirection = -1,
          uAmbient = -1, uLit = -1, uTexture = -1;
    void Start(bool seeThrough) {
      const std::string fragment =
          std::string("#version 300 es\n") + (seeThrough ? "#define SEE_THROUGH\n" : "") + kMeshFragment;
      pending.Start(kMeshVertex, fragment.c_str());
    }
    void Finish() {
      program = pending.Finish();
      if (!program) return;
      uModel = glGetUniformLocation(program, "uModel");
      uViewProjection = glGetUniformLocation(program, "uViewProjection");
      uNormalMatrix = glGetUniformLocation(program, "uNormalMatrix");
      uCameraPosition = glGetUniformLocation(program, "uCameraPosition");
      uLightDirection = glGetUniformLocation(program, "uLightDirection");
      uAmbient = glGetUniformLocation(program, "uAmbient");
      uLit = glGetUniformLocation(program, "uLit");
      uTexture = glGetUniformLocation(program, "uTexture");
    }
  };
  MeshShader opaqueShader, seeThroughShader;
  GLuint flatProgram = 0;
  PendingProgram flatPending;
  bool programsAsked = false;  // Finish() has been asked of the three programs
  GLint uProjection = -1, uFlatTexture = -1, uCoverage = -1;
  bool coverage = false;  // what uCoverage is set to
  GLuint white = 0;  // a 1 × 1 white texture for meshes without a picture
  // Mesh textures are sampled mipmapped, clamped at their edges (no seams from the far side
  // of the picture) unless the mesh's coordinates run past them.
  GLuint clampSampler = 0, repeatSampler = 0;
  GLuint flatVao = 0, flatVbo = 0, flatIbo = 0;
  GLint maxTextureSize = 2048;

  GLuint fontTexture = 0;
  const uint8_t* fontData = nullptr;
  int fontW = 0, fontH = 0, fontVersion = 0;

  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Image*, GpuTexture> textures;
  std::unordered_map<PaintingKey, Painting, PaintingHash> paintings;
  Image band;  // the rows of a picture being painted, on their way to its texture
  using Clock = std::chrono::steady_clock;
  Clock::time_point paintUntil;  // painting stops for this frame at this time
  bool presented = false;        // a frame has been drawn
  int64_t frame = 0;
  Stats stats;
  std::vector<MeshDraw> opaque, blended;
  // The texts' glyph quads: the 3D labels', the text elements' over them, and those of the text
  // elements over the GUI.
  TextBatch labelText, elementText, overText;
  TextBatch* text = &labelText;  // the batch glyphs are laid out into
  // What the frame to draw shows, gathered before it is drawn (Gather).
  Mat4 viewProjection{1.0f};
  Vec3 light{0, 0, 1};
  GLuint atlas = 0;
  // Textures made or filled so far: a frame after any of it may show other pixels.
  uint64_t uploads = 0;
  // The signature of the frame on screen (Signature), and whether there is one to match.
  uint64_t shownSignature = 0;
  bool shownValid = false;

  Impl() {
    opaqueShader.Start(false);
    seeThroughShader.Start(true);
    flatPending.Start(kFlatVertex, kFlatFragment);
    glFlush();  // the driver starts on them now
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);

    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenSamplers(1, &clampSampler);
    glGenSamplers(1, &repeatSampler);
    for (GLuint sm : {clampSampler, repeatSampler}) {
      const GLint wrap = sm == repeatSampler ? GL_REPEAT : GL_CLAMP_TO_EDGE;
      glSamplerParameteri(sm, GL_TEXTURE_WRAP_S, wrap);
      glSamplerParameteri(sm, GL_TEXTURE_WRAP_T, wrap);
      glSamplerParameteri(sm, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glSamplerParameteri(sm, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    }

    glGenVertexArrays(1, &flatVao);
    glGenBuffers(1, &flatVbo);
    glGenBuffers(1, &flatIbo);
    glBindVertexArray(flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, flatIbo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    FlatVertexLayout(0);
    glBindVertexArray(0);
  }

  ~Impl() {
    ProgramsReady();  // (the ones still pending are finished, to be deleted below)
    for (auto& [k, m] : meshes) FreeMesh(m);
    for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
    for (auto& [k, p] : paintings) FreePainting(p);
    if (fontTexture) glDeleteTextures(1, &fontTexture);
    glDeleteTextures(1, &white);
    glDeleteSamplers(1, &clampSampler);
    glDeleteSamplers(1, &repeatSampler);
    glDeleteBuffers(1, &flatVbo);
    glDeleteBuffers(1, &flatIbo);
    glDeleteVertexArrays(1, &flatVao);
    if (opaqueShader.program) glDeleteProgram(opaqueShader.program);
    if (seeThroughShader.program) glDeleteProgram(seeThroughShader.program);
    if (flatProgram) glDeleteProgram(flatProgram);
  }

  // The three programs, finished the first time they are asked for.
  bool ProgramsReady() {
    if (!programsAsked) {
      programsAsked = true;
      opaqueShader.Finish();
      seeThroughShader.Finish();
      flatProgram = flatPending.Finish();
      if (flatProgram) {
        uProjection = glGetUniformLocation(flatProgram, "uProjection");
        uFlatTexture = glGetUniformLocation(flatProgram, "uTexture");
        uCoverage = glGetUniformLocation(flatProgram, "uCoverage");
      }
    }
    return opaqueShader.program && seeThroughShader.program && flatProgram;
  }

  // The flat vertex is Dear ImGui's own: position, uv, RGBA8 colour. `base` is the byte
  // offset of the first vertex in the bound buffer.
  static void FlatVertexLayout(size_t base) {
    const GLsizei stride = sizeof(ImDrawVert);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(ImDrawVert, uv)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(base + offsetof(ImDrawVert, col)));
  }

  static void FreeMesh(GpuMesh& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
  }

  static void FreePainting(Painting& p) {
    if (p.id) glDeleteTextures(1, &p.id);
    if (p.standIn) glDeleteTextures(1, &p.standIn);
    p.id = p.standIn = 0;
  }

  // Uploads an RGBA picture; mipmapped for meshes (the samplers say how), plain and clamped
  // for the GUI (whose pictures are painted at the size they are shown at).
  GLuint UploadImage(const Image& img, bool forMesh) {
    if (img.rgba.size() < size_t(std::max(img.width, 0)) * size_t(std::max(img.height, 0)) * 4) return 0;
    return NewTexture(img.width, img.height, img.rgba.data(), forMesh);
  }

  // A texture of w × h pixels, filled from `pixels` (or left clear, for bands to come): RGBA,
  // or one channel (red) a pixel.
  GLuint NewTexture(int w, int h, const uint8_t* pixels, bool forMesh, bool oneChannel = false) {
    if (w <= 0 || h <= 0) return 0;
    if (w > maxTextureSize || h > maxTextureSize) {
      std::fprintf(stderr, "renderer: a %dx%d picture is larger than this GPU's %d pixels\n", w, h, maxTextureSize);
      return 0;
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    ++uploads;
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, oneChannel ? 1 : 4);
    const int levels = forMesh && !oneChannel ? MipLevels(w, h) : 0;
    if (levels > 0) {
      glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, w, h);
      if (pixels) {
        MipChain chain(levels);
        AddRows(chain, 0, w, pixels, h);
      }
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, oneChannel ? GL_R8 : GL_RGBA8, w, h, 0, oneChannel ? GL_RED : GL_RGBA,
                   GL_UNSIGNED_BYTE, pixels);
      if (forMesh && pixels) glGenerateMipmap(GL_TEXTURE_2D);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, forMesh ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    return id;
  }

  // Levels down to one pixel of a square texture whose side is a power of two; 0 otherwise.
  static int MipLevels(int w, int h) {
    if (w != h || w <= 0 || (w & (w - 1)) != 0) return 0;
    return int(std::bit_width(unsigned(w)));
  }

  // Puts `rows` rows of `level` (`width` texels wide) into the bound texture below those done,
  // and makes the next level's rows from them as they pair up: each texel of the next level
  // the mean of the 2 × 2 below it, as glGenerateMipmap would make it, but here and a band at
  // a time. (A GL's own mipmapping can cost more than a frame: a software GL compiles its
  // shaders for it on first use, and a whole picture's levels come at once after its last
  // band.)
  static void AddRows(MipChain& chain, int level, int width, const uint8_t* rgba, int rows) {
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, chain.levelRows[level], width, rows, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    chain.levelRows[level] += rows;
    if (level + 1 >= int(chain.levelRows.size())) return;
    const size_t rowBytes = size_t(width) * 4;
    std::vector<uint8_t>& waiting = chain.unpaired[level];
    std::vector<uint8_t> next;
    next.reserve(rowBytes / 2 * size_t(rows / 2 + 1));
    for (int r = 0; r < rows; ++r) {
      const uint8_t* row = rgba + size_t(r) * rowBytes;
      if (waiting.empty()) {
        waiting.assign(row, row + rowBytes);
        continue;
      }
      for (int x = 0; x < width / 2; ++x)
        for (int c = 0; c < 4; ++c) {
          const size_t a = size_t(x) * 8 + size_t(c), b = a + 4;
          next.push_back(uint8_t((waiting[a] + waiting[b] + row[a] + row[b] + 2) / 4));
        }
      waiting.clear();
    }
    if (!next.empty()) AddRows(chain, level + 1, width / 2, next.data(), int(next.size() / (rowBytes / 2)));
  }

  // A mesh's texture on the GPU, uploaded mipmapped the first time it is asked for.
  const GpuTexture* Texture(const ImageRef& img) {
    if (!img) return nullptr;
    auto it = textures.find(img.get());
    if (it == textures.end()) {
      GpuTexture t;
      t.image = img;
      t.id = UploadImage(*img, true);
      for (size_t i = 3; i < img->rgba.size() && !t.hasAlpha; i += 4) t.hasAlpha = img->rgba[i] < 255;
      it = textures.emplace(img.get(), std::move(t)).first;
    }
    GpuTexture& t = it->second;
    t.lastUsed = frame;
    return t.id ? &t : nullptr;
  }

  const GpuMesh* MeshFor(const MeshRef& mesh) {
    auto it = meshes.find(mesh.get());
    if (it == meshes.end()) {
      GpuMesh g;
      g.mesh = mesh;
      g.count = GLsizei(mesh->indices.size());
      // A mesh whose indices run past its vertices is kept out of the GPU's reach.
      for (uint32_t i : mesh->indices)
        if (i >= mesh->vertices.size()) {
          std::fprintf(stderr, "renderer: a mesh has an index past its %zu vertices; it is not drawn\n",
                       mesh->vertices.size());
          g.count = 0;
          break;
        }
      for (const Vertex& v : mesh->vertices) {
        g.blended |= (v.color >> 24) < 255;
        g.tiles |= v.uv.x < 0 || v.uv.x > 1 || v.uv.y < 0 || v.uv.y > 1;
      }
      ++uploads;
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices.size() * sizeof(Vertex)), mesh->vertices.data(),
                   GL_STATIC_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(uint32_t)), mesh->indices.data(),
                   GL_STATIC_DRAW);
      const GLsizei stride = sizeof(Vertex);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
      glBindVertexArray(0);
      it = meshes.emplace(mesh.get(), std::move(g)).first;
    }
    it->second.lastUsed = frame;
    return &it->second;
  }

  // Marks what the scene still holds, drawn or not, so that a mesh hidden for a while is kept.
  void Touch(const MeshRef& mesh) {
    if (auto it = meshes.find(mesh.get()); it != meshes.end()) it->second.lastUsed = frame;
    if (mesh->texture)
      if (auto it = textures.find(mesh->texture.get()); it != textures.end()) it->second.lastUsed = frame;
    if (mesh->picture)
      if (auto it = paintings.find(MeshPaintingKey(*mesh)); it != paintings.end()) it->second.lastUsed = frame;
  }

  static PaintingKey MeshPaintingKey(const Mesh& mesh) {
    return PaintingKey{mesh.picture.get(), mesh.pictureSize, mesh.pictureSize};
  }

  // A mesh's painted picture on the GPU, once all of it is painted (Paint does that).
  const GpuTexture* PaintedTexture(const Mesh& mesh) {
    auto it = paintings.find(MeshPaintingKey(mesh));
    if (it == paintings.end() || !it->second.ready || !it->second.id) return nullptr;
    it->second.lastUsed = frame;
    it->second.view.id = it->second.id;
    return &it->second.view;
  }

  // Lets go of what no frame has used for a while.
  template <class Map, class Free>
  void EvictFrom(Map& map, Free free) {
    for (auto it = map.begin(); it != map.end();) {
      if (frame - it->second.lastUsed > kKeepFrames) {
        free(it->second);
        it = map.erase(it);
      } else {
        ++it;
      }
    }
  }
  void Evict() {
    EvictFrom(meshes, [](auto& m) { FreeMesh(m); });
    EvictFrom(paintings, [](Painting& p) { FreePainting(p); });
    EvictFrom(textures, [](auto& t) { glDeleteTextures(1, &t.id); });
  }

  // The atlas as a one-channel texture (its coverage in red; the flat shader makes it white).
  GLuint FontTexture(const Gui& gui) {
    const Gui::Atlas& atlas = gui.fontAtlas();
    if (atlas.width <= 0 || atlas.alpha.size() < size_t(atlas.width) * size_t(atlas.height)) return 0;
    if (fontTexture && atlas.alpha.data() == fontData && atlas.width == fontW && atlas.height == fontH &&
        atlas.version == fontVersion)
      return fontTexture;
    if (fontTexture) glDeleteTextures(1, &fontTexture);
    fontTexture = 0;
    fontData = atlas.alpha.data(), fontW = atlas.width, fontH = atlas.height, fontVersion = atlas.version;
    if (atlas.width > maxTextureSize || atlas.height > maxTextureSize) {
      std::fprintf(stderr, "renderer: the %dx%d font atlas is larger than this GPU's %d pixels\n", atlas.width,
                   atlas.height, maxTextureSize);
      return 0;
    }
    fontTexture = NewTexture(atlas.width, atlas.height, atlas.alpha.data(), false, /*oneChannel=*/true);
    return fontTexture;
  }

  void Coverage(bool on) {
    if (on == coverage) return;
    coverage = on;
    glUniform1f(uCoverage, on ? 1.0f : 0.0f);
  }

  // -------------------------------------------------------------------------------------------
  // [SECTION] Text

  static const ImFontGlyph* Glyph(const ImFont& font, unsigned c) {
    // Characters the font lacks draw as its fallback glyph; the text itself stays as it is.
    if (c > 0xffff) return font.FallbackGlyph;
    return font.FindGlyph(ImWchar(c));
  }

  static float LineWidth(const ImFont& font, std::string_view line, float scale) {
    float w = 0;
    const char* s = line.data();
    const char* end = s + line.size();
    while (s < end) {
      unsigned c = 0;
      s += std::max(1, ImTextCharFromUtf8(&c, s, end));
      if (c == '\r') continue;
      if (const ImFontGlyph* g = Glyph(font, c)) w += g->AdvanceX * scale;
    }
    return w;
  }

  void AppendLine(const ImFont& font, std::string_view line, float x, float y, float scale, uint32_t color) {
    const char* s = line.data();
    const char* end = s + line.size();
    while (s < end) {
      unsigned c = 0;
      s += std::max(1, ImTextCharFromUtf8(&c, s, end));
      if (c == '\r') continue;
      const ImFontGlyph* g = Glyph(font, c);
      if (!g) continue;
      if (g->Visible) {
        const uint32_t base = uint32_t(text->vertices.size());
        const float x0 = x + g->X0 * scale, x1 = x + g->X1 * scale;
        const float y0 = y + g->Y0 * scale, y1 = y + g->Y1 * scale;
        text->vertices.push_back({ImVec2(x0, y0), ImVec2(g->U0, g->V0), color});
        text->vertices.push_back({ImVec2(x1, y0), ImVec2(g->U1, g->V0), color});
        text->vertices.push_back({ImVec2(x1, y1), ImVec2(g->U1, g->V1), color});
        text->vertices.push_back({ImVec2(x0, y1), ImVec2(g->U0, g->V1), color});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) text->indices.push_back(base + i);
        ++stats.glyphs;
      }
      x += g->AdvanceX * scale;
    }
  }

  // Lays out `str` (lines split at '\n') at a font size of `px` pixels in a box in pixels
  // from the top left. Horizontally by `align`; vertically, with `vcenter`, the capitals of
  // the block are centred in the box, otherwise the first line starts at its top.
  void AppendBlock(const ImFont& font, std::string_view str, Rect box, float px, Align align, bool vcenter,
                   uint32_t color) {
    if (str.empty() || !(px > 0.5f) || font.FontSize <= 0) return;
    const float scale = px / font.FontSize;
    int lines = 1;
    for (char c : str) lines += c == '\n';
    float top = box.y;
    if (vcenter) {
      // The capitals' band within a line: from the top of 'H' to its foot.
      const ImFontGlyph* h = font.FindGlyphNoFallback('H');
      const float capTop = h ? h->Y0 * scale : 0.2f * px, capH = h ? (h->Y1 - h->Y0) * scale : 0.7f * px;
      top = box.y + box.h * 0.5f - (float(lines - 1) * px + capH) * 0.5f - capTop;
    }
    size_t start = 0;
    for (int i = 0; i < lines; ++i) {
      size_t stop = str.find('\n', start);
      if (stop == std::string_view::npos) stop = str.size();
      const std::string_view line = str.substr(start, stop - start);
      const float w = LineWidth(font, line, scale);
      float x = box.x;
      if (align == Align::Center) x = box.x + (box.w - w) * 0.5f;
      if (align == Align::Right) x = box.x + box.w - w;
      // Whole pixels keep small text crisp.
      AppendLine(font, line, std::round(x), std::round(top + float(i) * px), scale, color);
      start = stop + 1;
    }
  }

  // A batch, drawn with the atlas (nothing when there is none).
  void DrawText(const TextBatch& batch) {
    if (batch.indices.empty() || !atlas) return;
    glBindVertexArray(flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.vertices.size() * sizeof(ImDrawVert)), batch.vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, flatIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(batch.indices.size() * sizeof(uint32_t)), batch.indices.data(),
                 GL_STREAM_DRAW);
    FlatVertexLayout(0);
    glBindTexture(GL_TEXTURE_2D, atlas);
    Coverage(true);
    glDrawElements(GL_TRIANGLES, GLsizei(batch.indices.size()), GL_UNSIGNED_INT, nullptr);
  }

  // -------------------------------------------------------------------------------------------
  // [SECTION] The frame

  // Paints what the frame shows and is not on the GPU yet (the pictures of the GUI's last pass
  // and of the scene's meshes): all of it, or, with a budget, bands of it until the budget of
  // this frame is spent (at least one band). True when every picture is ready.
  // The run's first frame has none shown before it to hold on to, and painting its pictures
  // whole takes a phone a second: it shows each of the screen's pictures painted whole at a
  // quarter of its size (a sixteenth of the work; a little soft for the moment it shows),
  // scaled up. The pictures themselves are then painted in bands, that first frame staying on
  // screen, as for any new screen.
  static constexpr int kStandInScale = 4;

  bool Paint(Engine& engine, double budget, bool standIns) {
    paintUntil = budget > 0 ? Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budget))
                            : Clock::time_point::max();
    bool ready = true, painted = false;
    auto paint = [&](const PictureRef& picture, int w, int h, bool forMesh) {
      Painting& p = paintings[PaintingKey{picture.get(), w, h}];
      p.lastUsed = frame;
      if (p.ready) return;
      p.picture = picture;
      p.forMesh = forMesh;
      if (standIns && !forMesh && picture->paint && !p.standIn) {
        p.standIn = UploadImage(picture->paint(std::max(1, w / kStandInScale), std::max(1, h / kStandInScale)), false);
        if (p.standIn) return;
      }
      if (painted && Clock::now() >= paintUntil) {
        ready = false;
        return;
      }
      painted = true;
      ready &= PaintSome(p, w, h);
    };
    if (engine.hasScene())
      for (const auto& o : engine.scene().objects())
        if (o->mesh && o->mesh->picture && o->mesh->pictureSize > 0 && !o->destroyed())
          paint(o->mesh->picture, o->mesh->pictureSize, o->mesh->pictureSize, true);
    for (const Gui::Texture2D& t : engine.gui.textures())
      if (t.picture && t.width > 0 && t.height > 0) paint(t.picture, t.width, t.height, false);
    return ready;
  }

  // Rows a band: as many as the time left of the frame's budget holds at the pace of the
  // picture's last band (its first band a few rows, to learn that pace), within these bounds.
  // A picture costs very different times a row (a plain backdrop, a caption with its outline
  // and shadow), and one band is never cut short: small bands keep a frame near its budget.
  // Where a caption starts, rows can cost four times those of the band before (seen: 0.11 to
  // 0.47 ms a row of 1081 pixels in a phone's browser); at most 48 rows keeps such a band
  // within a frame.
  static constexpr int kFirstBandRows = 16, kMinBandRows = 8, kMaxBandRows = 48;

  // Goes on painting `p` until it is done or the frame's painting time is over, each band
  // straight to its texture. Without a budget (the first frame), or when it cannot be painted
  // in bands, a picture is painted whole, at once.
  bool PaintSome(Painting& p, int w, int h) {
    const Picture& picture = *p.picture;
    if (!picture.paintRows || (paintUntil == Clock::time_point::max() && !p.id)) {
      if (picture.paint) p.id = UploadImage(picture.paint(w, h), p.forMesh);
      return p.ready = true;
    }
    if (!p.id) {
      p.id = NewTexture(w, h, nullptr, p.forMesh);
      p.rowsDone = 0;
      if (!p.id) return p.ready = true;
      p.mips = MipChain(p.forMesh ? MipLevels(w, h) : 0);
    }
    glBindTexture(GL_TEXTURE_2D, p.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    do {
      const auto start = Clock::now();
      int rows = kFirstBandRows;
      if (p.secondsPerRow > 0 && paintUntil != Clock::time_point::max()) {
        const double left = std::chrono::duration<double>(paintUntil - start).count();
        rows = std::clamp(int(left / p.secondsPerRow), kMinBandRows, kMaxBandRows);
      } else if (paintUntil == Clock::time_point::max()) {
        rows = kMaxBandRows;
      }
      band.width = w, band.height = std::min(h - p.rowsDone, rows);
      band.rgba.assign(size_t(w) * size_t(band.height) * 4, 0);
      picture.paintRows(band, h, p.rowsDone);
      if (!p.mips.levelRows.empty())
        AddRows(p.mips, 0, w, band.rgba.data(), band.height);
      else
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, p.rowsDone, w, band.height, GL_RGBA, GL_UNSIGNED_BYTE, band.rgba.data());
      p.rowsDone += band.height;
      ++uploads;
      p.secondsPerRow = std::chrono::duration<double>(Clock::now() - start).count() / band.height;
    } while (p.rowsDone < h && Clock::now() < paintUntil);
    p.ready = p.rowsDone >= h;
    if (p.ready && p.forMesh && p.mips.levelRows.empty()) glGenerateMipmap(GL_TEXTURE_2D);  // from the whole picture
    if (p.ready) p.mips = MipChain();
    if (p.ready && p.standIn) glDeleteTextures(1, &p.standIn), p.standIn = 0;
    return p.ready;
  }

  // Draws the frame; with a painting budget (seconds a frame), holds the last frame instead
  // (draws nothing) while the pictures of this one are still being painted. With `skipSame`,
  // a frame that would show what the frame on screen shows is not drawn either.
  Renderer::Shown Draw(Engine& engine, int fbW, int fbH, double paintBudget, bool skipSame,
                       const std::function<void(int*, int*)>* sizeBuffer = nullptr) {
    ++frame;
    const bool ready = Paint(engine, presented ? paintBudget : 0, !presented && paintBudget > 0);
    if (!ready) {
      ++stats.heldFrames;
      Evict();
      return Renderer::Shown::Held;
    }
    // The world keeps the window's shape in a smaller buffer; a buffer of another size is a
    // frame of another signature, so it is drawn.
    const float aspect = float(fbW) / float(std::max(fbH, 1));
    if (sizeBuffer && *sizeBuffer) (*sizeBuffer)(&fbW, &fbH);
    const Stats before = stats;
    stats = {};
    stats.heldFrames = before.heldFrames;
    if (!ProgramsReady()) {
      Clear(engine, fbW, fbH);
      presented = true;
      shownValid = false;
      return Renderer::Shown::Drawn;
    }
    Gather(engine, aspect);
    const uint64_t signature = Signature(engine, fbW, fbH);
    if (skipSame && shownValid && signature == shownSignature) {
      stats = before;
      Evict();
      return Renderer::Shown::Same;
    }
    shownSignature = signature;
    shownValid = true;
    presented = true;
    Clear(engine, fbW, fbH);
    glActiveTexture(GL_TEXTURE0);

    if (engine.hasScene()) DrawWorld(engine.scene());

    // Everything from here on is flat, in the engine's screen pixels from the top left.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(flatProgram);
    glUniform1i(uFlatTexture, 0);
    coverage = true;
    Coverage(false);
    const Mat4 screenProjection = PixelProjection(0, 0, float(engine.screenWidth()), float(engine.screenHeight()));
    glUniformMatrix4fv(uProjection, 1, GL_FALSE, glm::value_ptr(screenProjection));
    // The screen's own text elements lie under the immediate-mode GUI, which draws over
    // everything but the few that ask to be over it.
    DrawText(labelText);
    DrawText(elementText);
    DrawGui(engine.gui, fbW, fbH);
    if (!overText.indices.empty()) {
      glDisable(GL_SCISSOR_TEST);
      glUniformMatrix4fv(uProjection, 1, GL_FALSE, glm::value_ptr(screenProjection));
      DrawText(overText);
    }

    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
    Evict();
    stats.cachedMeshes = int(meshes.size());
    stats.cachedTextures = int(textures.size()) + int(paintings.size());
    return Renderer::Shown::Drawn;
  }

  void Clear(Engine& engine, int fbW, int fbH) {
    glBindVertexArray(0);
    glViewport(0, 0, fbW, fbH);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const Vec4 clear = ColorOf(ClearColor(engine));
    glClearColor(clear.x, clear.y, clear.z, clear.w);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  static uint32_t ClearColor(Engine& engine) { return engine.hasScene() ? engine.scene().camera.clearColor : 0xff000000; }

  // Everything the frame will draw, as data: the world's meshes in their order, the texts'
  // glyph quads (each text's glyphs reach the atlas here), the atlas on the GPU. Only drawing
  // is left after it; the GUI's draw lists are the GUI's own.
  void Gather(Engine& engine, float aspect) {
    opaque.clear();
    blended.clear();
    labelText.clear();
    elementText.clear();
    overText.clear();
    if (engine.hasScene()) {
      GatherWorld(engine.scene(), aspect);
      if (engine.gui.font()) {
        const int screenW = engine.screenWidth(), screenH = engine.screenHeight();
        text = &labelText;
        GatherLabels(engine.scene(), engine.gui, screenW, screenH);
        text = &elementText;
        GatherTextElements(engine.scene(), engine.gui, screenW, screenH, false);
        text = &overText;
        GatherTextElements(engine.scene(), engine.gui, screenW, screenH, true);
        text = &labelText;
      }
    }
    atlas = FontTexture(engine.gui);
  }

  // A 64-bit hash of what Gather collected and of the GUI's draw lists, with the sizes, the
  // clear colour and the textures' state: two frames with one signature show one picture.
  // Whatever the frame draws goes through here, so nothing that changes the picture can be
  // missed by it (a change of state that draws nothing the same is no change).
  uint64_t Signature(Engine& engine, int fbW, int fbH) const {
    FrameHash h;
    h.Add(fbW), h.Add(fbH), h.Add(engine.screenWidth()), h.Add(engine.screenHeight());
    h.Add(ClearColor(engine));
    h.Add(uploads), h.Add(atlas), h.Add(fontVersion);
    h.Add(viewProjection), h.Add(light);
    if (engine.hasScene()) h.Add(engine.scene().camera.position);
    for (const auto* list : {&opaque, &blended}) {
      h.Add(list->size());
      for (const MeshDraw& d : *list) {
        h.Add(d.gpu->vao), h.Add(d.texture ? d.texture->id : 0u), h.Add(d.model);
      }
    }
    for (const TextBatch* batch : {&labelText, &elementText, &overText}) {
      h.Add(batch->vertices.size());
      h.Bytes(batch->vertices.data(), batch->vertices.size() * sizeof(ImDrawVert));
      h.Bytes(batch->indices.data(), batch->indices.size() * sizeof(uint32_t));
    }
    const ImDrawData* dd = engine.gui.drawData();
    if (dd && dd->Valid) {
      h.Add(dd->DisplayPos), h.Add(dd->DisplaySize), h.Add(dd->CmdListsCount);
      for (int n = 0; n < dd->CmdListsCount; ++n) {
        const ImDrawList* list = dd->CmdLists[n];
        h.Add(list->VtxBuffer.Size);
        h.Bytes(list->VtxBuffer.Data, size_t(list->VtxBuffer.Size) * sizeof(ImDrawVert));
        h.Bytes(list->IdxBuffer.Data, size_t(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
          h.Add(cmd.ClipRect), h.Add(cmd.ElemCount), h.Add(cmd.IdxOffset), h.Add(cmd.VtxOffset);
          h.Add(cmd.UserCallback != nullptr);
          h.Add(GuiTexture(engine.gui, reinterpret_cast<intptr_t>(cmd.GetTexID())));
        }
      }
    }
    return h.value;
  }

  void GatherWorld(Scene& scene, float aspect) {
    const Camera& cam = scene.camera;
    const Mat4 view = cam.View();
    viewProjection = cam.Projection(aspect) * view;
    const Vec3 forward = EulerToQuat(cam.euler) * Vec3(0, 0, 1);
    for (auto& o : scene.objects()) {
      if (!o->mesh || o->destroyed()) continue;
      if (!o->active() || !o->visible()) {
        Touch(o->mesh);
        continue;
      }
      const Mesh& mesh = *o->mesh;
      if (mesh.indices.empty() || mesh.vertices.empty()) continue;
      const GpuMesh* g = MeshFor(o->mesh);
      if (g->count == 0) continue;
      const GpuTexture* t = mesh.picture ? PaintedTexture(mesh) : Texture(mesh.texture);
      const Mat4 model = glm::translate(Mat4(1.0f), o->position()) * glm::mat4_cast(o->rotation()) *
                         glm::scale(Mat4(1.0f), o->scale);
      const MeshDraw d{g, t, model, glm::dot(o->position() - cam.position, forward)};
      ((g->blended || (t && t->hasAlpha)) ? blended : opaque).push_back(d);
    }
    std::sort(blended.begin(), blended.end(), [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });
    light = scene.lightDirection;
    light = glm::length(light) > 1e-6f ? glm::normalize(light) : Vec3(0, 0, 1);
  }

  void DrawWorld(Scene& scene) {
    const Camera& cam = scene.camera;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);  // the mirrored view: both faces are drawn
    auto drawAll = [&](const MeshShader& sh, const std::vector<MeshDraw>& list) {
      glUseProgram(sh.program);
      glUniformMatrix4fv(sh.uViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
      glUniform3fv(sh.uCameraPosition, 1, glm::value_ptr(cam.position));
      glUniform3fv(sh.uLightDirection, 1, glm::value_ptr(light));
      glUniform1f(sh.uAmbient, 0.45f);
      glUniform1i(sh.uTexture, 0);
      for (const MeshDraw& d : list) {
        glUniformMatrix4fv(sh.uModel, 1, GL_FALSE, glm::value_ptr(d.model));
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.model)));
        glUniformMatrix3fv(sh.uNormalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform1f(sh.uLit, !d.gpu->mesh->unlit ? 1.0f : d.texture ? 0.0f : -1.0f);
        glBindTexture(GL_TEXTURE_2D, d.texture ? d.texture->id : white);
        glBindSampler(0, d.texture ? (d.gpu->tiles ? repeatSampler : clampSampler) : 0);
        glBindVertexArray(d.gpu->vao);
        glDrawElements(GL_TRIANGLES, d.gpu->count, GL_UNSIGNED_INT, nullptr);
        ++stats.meshes;
        stats.triangles += d.gpu->count / 3;
      }
      glBindSampler(0, 0);
    };
    glDisable(GL_BLEND);
    drawAll(opaqueShader, opaque);
    // See-through meshes far to near, blended, still writing depth: a mesh that is mostly
    // opaque (a picture with soft edges) hides its own far side as an opaque one does.
    if (!blended.empty()) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      drawAll(seeThroughShader, blended);
      glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
  }

  // 3D labels: at the projected position of their object, centred on it, the height of a
  // capital letter being the label's height at the object's depth. Over the world, so that
  // a label on the board's face is always readable.
  void GatherLabels(Scene& scene, Gui& gui, int screenW, int screenH) {
    const ImFont& font = *gui.font();
    const Camera& cam = scene.camera;
    const float aspect = float(screenW) / float(std::max(screenH, 1));
    const float focal = float(screenH) / (2.0f * std::tan(glm::radians(cam.EffectiveFovY(aspect)) * 0.5f));
    const ImFontGlyph* h = font.FindGlyphNoFallback('H');
    const float capRatio = h && h->Y1 > h->Y0 ? font.FontSize / (h->Y1 - h->Y0) : 1.4f;
    for (auto& o : scene.objects()) {
      if (!o->active() || !o->visible() || o->destroyed()) continue;
      for (auto& c : o->components()) {
        auto* label = c->As<TextLabel>();
        if (!label || label->text.empty()) continue;
        const Vec3 s = cam.WorldToScreen(o->position(), screenW, screenH);
        if (s.z <= cam.nearPlane) continue;
        const float px = label->height * focal / s.z * capRatio;
        if (px < 1.0f || px > 4.0f * float(screenH)) continue;
        const Vec2 at(s.x, float(screenH) - s.y);
        gui.HaveGlyphs(label->text);
        AppendBlock(font, label->text, Rect{at.x, at.y, 0, 0}, px, Align::Center, true, label->color);
      }
    }
  }

  // Screen-space text elements, in reference units (800 × 1280 from the top left) scaled to
  // the screen; the font size scales with the height, as the GUI's labels do.
  void GatherTextElements(Scene& scene, Gui& gui, int screenW, int screenH, bool overGui) {
    static const Style kPlain;
    const ImFont& font = *gui.font();
    const float sx = float(screenW) / 800.0f, sy = float(screenH) / 1280.0f;
    for (auto& o : scene.objects()) {
      if (!o->active() || o->destroyed()) continue;
      for (auto& c : o->components()) {
        auto* t = c->As<UiText>();
        if (!t || t->text.empty() || t->overGui != overGui) continue;
        const Style& st = t->style ? *t->style : kPlain;
        const Rect box{t->rect.x * sx, t->rect.y * sy, t->rect.w * sx, t->rect.h * sy};
        gui.HaveGlyphs(t->text);
        AppendBlock(font, t->text, box, st.fontSize * std::min(sx, sy), st.align, st.vcenter, st.color);
      }
    }
  }

  // Dear ImGui's draw lists: one buffer upload per list, a scissor per command.
  void DrawGui(const Gui& gui, int fbW, int fbH) {
    ImDrawData* dd = gui.drawData();
    if (!dd || !dd->Valid || dd->CmdListsCount == 0 || dd->DisplaySize.x <= 0 || dd->DisplaySize.y <= 0) return;
    const Mat4 projection = PixelProjection(dd->DisplayPos.x, dd->DisplayPos.y, dd->DisplaySize.x, dd->DisplaySize.y);
    glUniformMatrix4fv(uProjection, 1, GL_FALSE, glm::value_ptr(projection));
    const float scaleX = float(fbW) / dd->DisplaySize.x, scaleY = float(fbH) / dd->DisplaySize.y;
    glEnable(GL_SCISSOR_TEST);
    glBindVertexArray(flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, flatIbo);
    const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (int n = 0; n < dd->CmdListsCount; ++n) {
      const ImDrawList* list = dd->CmdLists[n];
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list->VtxBuffer.Size * sizeof(ImDrawVert)), list->VtxBuffer.Data,
                   GL_STREAM_DRAW);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list->IdxBuffer.Size * sizeof(ImDrawIdx)),
                   list->IdxBuffer.Data, GL_STREAM_DRAW);
      unsigned vtxOffset = ~0u;
      for (const ImDrawCmd& cmd : list->CmdBuffer) {
        if (cmd.UserCallback || cmd.ElemCount == 0) continue;
        const float x0 = std::max(0.0f, (cmd.ClipRect.x - dd->DisplayPos.x) * scaleX);
        const float y0 = std::max(0.0f, (cmd.ClipRect.y - dd->DisplayPos.y) * scaleY);
        const float x1 = std::min(float(fbW), (cmd.ClipRect.z - dd->DisplayPos.x) * scaleX);
        const float y1 = std::min(float(fbH), (cmd.ClipRect.w - dd->DisplayPos.y) * scaleY);
        if (x1 <= x0 || y1 <= y0) continue;
        const GLuint tex = GuiTexture(gui, reinterpret_cast<intptr_t>(cmd.GetTexID()));
        if (!tex) continue;
        glScissor(GLint(x0), GLint(float(fbH) - y1), GLsizei(x1 - x0 + 0.5f), GLsizei(y1 - y0 + 0.5f));
        if (cmd.VtxOffset != vtxOffset) {
          vtxOffset = cmd.VtxOffset;
          FlatVertexLayout(size_t(vtxOffset) * sizeof(ImDrawVert));
        }
        glBindTexture(GL_TEXTURE_2D, tex);
        Coverage(tex == atlas);
        glDrawElements(GL_TRIANGLES, GLsizei(cmd.ElemCount), indexType,
                       reinterpret_cast<void*>(size_t(cmd.IdxOffset) * sizeof(ImDrawIdx)));
        ++stats.guiCommands;
      }
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
  }

  // Texture id 0 is the font atlas; id i + 1 is the GUI's picture i, painted at its size.
  GLuint GuiTexture(const Gui& gui, intptr_t id) const {
    if (id == 0) return atlas;
    const auto& list = gui.textures();
    if (id < 1 || size_t(id) > list.size()) return 0;
    const Gui::Texture2D& t = list[size_t(id - 1)];
    auto it = paintings.find(PaintingKey{t.picture.get(), t.width, t.height});
    if (it == paintings.end()) return 0;
    return it->second.ready ? it->second.id : it->second.standIn;
  }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;
bool Renderer::ok() { return impl_->ProgramsReady(); }
void Renderer::Draw(Engine& engine, int width, int height) { impl_->Draw(engine, width, height, 0, false); }
Renderer::Shown Renderer::DrawOrHold(Engine& engine, int width, int height, double paintBudget) {
  return impl_->Draw(engine, width, height, paintBudget, true, &sizeBuffer);
}
void Renderer::Redraw() { impl_->shownValid = false; }
const Renderer::Stats& Renderer::stats() const { return impl_->stats; }

}  // namespace eng
