// Screenshots without a window: a GL ES 3 context on EGL with no surface (Mesa's surfaceless
// platform, so no display server or GPU is needed), a framebuffer of the engine's screen size,
// the same renderer as the window, and a read-back to PNG.
#ifndef __EMSCRIPTEN__
#include <EGL/egl.h>
#include <EGL/eglext.h>
#endif
#include <GLES3/gl3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/files.h"
#include "engine/platform/capture.h"
#include "engine/platform/runner.h"
#include "engine/render/renderer.h"

#include <stb_image_write.h>

namespace eng {

// Reads whatever is bound to GL_READ_FRAMEBUFFER, so the caller binds it first, and it must be
// single-sampled: GL ES refuses glReadPixels on a multisampled framebuffer. On either false return
// rgba is left as it was.
bool ReadFramebuffer(int w, int h, std::vector<uint8_t>* rgba) {
  if (w <= 0 || h <= 0) return false;
  std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
  // RGBA rows are w * 4 bytes long, always a multiple of 4, so this alignment adds no padding and
  // the rows lie packed in pixels.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // GL's rows run from the bottom, an image's from the top.
  rgba->resize(pixels.size());
  const size_t row = size_t(w) * 4;
  // With h = 3, output row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
  for (int y = 0; y < h; ++y) std::memcpy(&(*rgba)[size_t(y) * row], &pixels[size_t(h - 1 - y) * row], row);
  return true;
}

bool SaveFramebufferPng(int w, int h, const std::string& path) {
  std::vector<uint8_t> rgba;
  if (!ReadFramebuffer(w, h, &rgba)) {
    std::fprintf(stderr, "cannot write the screenshot %s: the frame cannot be read\n", path.c_str());
    return false;
  }
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the frame is opaque
  // Encoded in memory, then written whole (engine/files.h: never a half-written file).
  std::string png;
  const auto append = [](void* to, void* data, int size) {
    static_cast<std::string*>(to)->append(static_cast<const char*>(data), size_t(size));
  };
  std::string why = "the picture cannot be encoded";
  const bool ok = stbi_write_png_to_func(append, &png, w, h, 4, rgba.data(), w * 4) && WriteWholeFile(path, png, &why);
  if (!ok) std::fprintf(stderr, "cannot write the screenshot %s: %s\n", path.c_str(), why.c_str());
  return ok;
}

#ifdef __EMSCRIPTEN__

// The browser draws only into its page's canvas.
struct OffscreenGl::Impl {};
// Reports the lack of a display, so a caller can tell a platform that cannot do this from a fault.
// error must not be null; noDisplay may be.
std::unique_ptr<OffscreenGl> OffscreenGl::Open(int, int, std::string* error, bool* noDisplay) {
  *error = "the browser has no offscreen GL";
  if (noDisplay) *noDisplay = true;
  return nullptr;
}
OffscreenGl::OffscreenGl(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OffscreenGl::~OffscreenGl() = default;
void OffscreenGl::Bind() {}
bool OffscreenGl::Read(std::vector<uint8_t>*) { return false; }
bool OffscreenGl::SavePng(const std::string&) { return false; }
bool OffscreenScreenshot(Engine&, const std::string& path) {
  std::fprintf(stderr, "cannot write the screenshot %s: the browser has no offscreen GL\n", path.c_str());
  return false;
}

#else

namespace {

// An EGL display and GL ES 3 context with no window, current while it lives.
class EglContext {
 public:
  ~EglContext() {
    if (display_ == EGL_NO_DISPLAY) return;
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    // The display stays initialised until the process ends: its driver (Mesa's llvmpipe, with
    // LLVM) is loaded once however many screenshots a process takes, and what the driver keeps
    // until the end is still named by a leak checker at exit (tools/lsan.supp), not lost in a
    // library already unloaded.
  }

  // Once the display is initialized, a failure at any later step leaves the handles made so far in
  // the members, and the destructor releases them. noDisplay is written only when there is no
  // display, so the caller sets it to false beforehand.
  bool Create(std::string* error, bool* noDisplay) {
    display_ = OpenDisplay();
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) {
      // Forgets a display that did not initialize, so that the destructor makes no EGL calls on
      // it.
      display_ = EGL_NO_DISPLAY;
      *noDisplay = true;
      *error = "no EGL display can be opened";
      return false;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return Fail(error, "EGL has no OpenGL ES");
    // Surface type 0 matches every config: the surfaceless platform has no window configs.
    const EGLint attrs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0, EGL_RED_SIZE, 8,
                            EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed and still match nothing, hence the separate test of count.
    if (!eglChooseConfig(display_, attrs, &config, 1, &count) || count < 1)
      return Fail(error, "EGL has no OpenGL ES 3 configuration");
    const EGLint contextAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttrs);
    if (context_ == EGL_NO_CONTEXT) return Fail(error, "EGL cannot create an OpenGL ES 3 context");
    if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
      // Without surfaceless contexts, a tiny pbuffer stands in; drawing goes to our framebuffer.
      EGLint surfaceType = 0;
      // The config was chosen without regard to surface type, so whether it can back a pbuffer has
      // to be asked. If it cannot, surface_ stays EGL_NO_SURFACE and the next test fails.
      eglGetConfigAttrib(display_, config, EGL_SURFACE_TYPE, &surfaceType);
      const EGLint pbufferAttrs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
      if (surfaceType & EGL_PBUFFER_BIT) surface_ = eglCreatePbufferSurface(display_, config, pbufferAttrs);
      if (surface_ == EGL_NO_SURFACE || !eglMakeCurrent(display_, surface_, surface_, context_))
        return Fail(error, "EGL cannot make the context current");
    }
    return true;
  }

 private:
  static EGLDisplay OpenDisplay() {
    // Asked without a display, EGL lists its client extensions, or returns null if it does not
    // support such a query; has() then finds nothing and the default display is used.
    const char* ext = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto has = [&](const char* name) { return ext && std::strstr(ext, name) != nullptr; };
    if (has("EGL_MESA_platform_surfaceless")) {
      auto getPlatformDisplay =
          reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
      if (getPlatformDisplay) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, nullptr, nullptr);
        if (d != EGL_NO_DISPLAY) return d;
      }
    }
    // Other EGLs: the default display, on Mesa's surfaceless platform unless told otherwise.
    setenv("EGL_PLATFORM", "surfaceless", 0);
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
  }

  bool Fail(std::string* error, const char* why) {
    *error = why;
    return false;
  }

  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  EGLSurface surface_ = EGL_NO_SURFACE;
};

// A framebuffer to draw into (multisampled where the GL allows) and one to read from.
class OffscreenTarget {
 public:
  // Needs the context still current. fbo_[0] is non-zero once Create has generated the names, so a
  // target that failed halfway is freed too.
  ~OffscreenTarget() {
    if (!fbo_[0]) return;
    glDeleteFramebuffers(2, fbo_);
    glDeleteRenderbuffers(3, rb_);
  }

  bool Create(int w, int h, std::string* error) {
    GLint maxSize = 0, maxSamples = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    if (w > maxSize || h > maxSize) {
      *error = "the screen is larger than this GL's framebuffers";
      return false;
    }
    // With GL_MAX_SAMPLES of 8 this gives 4, with 2 it gives 0. Zero samples makes the multisample
    // storage calls below allocate ordinary storage, so one path serves both cases. Colour and
    // depth must use the same count or the framebuffer is incomplete.
    samples_ = maxSamples >= 4 ? 4 : 0;
    glGenFramebuffers(2, fbo_);
    glGenRenderbuffers(3, rb_);
    // rb_[0] colour and rb_[1] depth of the drawing target; rb_[2] the resolved colour.
    glBindRenderbuffer(GL_RENDERBUFFER, rb_[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, rb_[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb_[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      *error = "the offscreen framebuffer is incomplete";
      return false;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, rb_[2]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_[1]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb_[2]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      *error = "the offscreen framebuffer is incomplete";
      return false;
    }
    // Leaves the drawing target bound, not the resolve target set up last, so drawing can start
    // straight after Create.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_[0]);
    w_ = w, h_ = h;
    return true;
  }

  void Bind() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_[0]);
    glViewport(0, 0, w_, h_);
  }

  // Resolves the drawing into the framebuffer that is then bound for reading.
  void Resolve() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_[0]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_[1]);
    // A multisample resolve needs equal rectangles and matching colour formats, which is why both
    // colour buffers are GL_RGBA8 and w × h. Only colour is copied; the second framebuffer has no
    // depth.
    glBlitFramebuffer(0, 0, w_, h_, 0, 0, w_, h_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_[1]);
  }

 private:
  GLuint fbo_[2] = {};
  GLuint rb_[3] = {};
  int samples_ = 0, w_ = 0, h_ = 0;
};

}  // namespace

struct OffscreenGl::Impl {
  EglContext egl;  // first in, last out: the framebuffers go while the context is current
  OffscreenTarget target;
  int w = 0, h = 0;
};

// On success the context is current and the drawing target bound. On failure, dropping impl
// releases whatever was made.
std::unique_ptr<OffscreenGl> OffscreenGl::Open(int w, int h, std::string* error, bool* noDisplay) {
  auto impl = std::make_unique<Impl>();
  bool missing = false;
  if (!impl->egl.Create(error, &missing)) {
    if (noDisplay) *noDisplay = missing;
    return nullptr;
  }
  // A display exists from here on, so a target that cannot be created counts as a fault, not as a
  // missing display.
  if (noDisplay) *noDisplay = false;
  if (!impl->target.Create(w, h, error)) return nullptr;
  impl->w = w, impl->h = h;
  // The constructor is private, out of reach of make_unique.
  return std::unique_ptr<OffscreenGl>(new OffscreenGl(std::move(impl)));
}

OffscreenGl::OffscreenGl(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OffscreenGl::~OffscreenGl() = default;
void OffscreenGl::Bind() { impl_->target.Bind(); }

// Resolving changes both framebuffer bindings, so the drawing target is bound again afterwards,
// whether or not the read succeeded, and drawing can go on.
bool OffscreenGl::Read(std::vector<uint8_t>* rgba) {
  impl_->target.Resolve();
  const bool ok = ReadFramebuffer(impl_->w, impl_->h, rgba);
  impl_->target.Bind();
  return ok;
}

bool OffscreenGl::SavePng(const std::string& path) {
  impl_->target.Resolve();
  const bool ok = SaveFramebufferPng(impl_->w, impl_->h, path);
  impl_->target.Bind();
  return ok;
}

bool OffscreenScreenshot(Engine& engine, const std::string& path) {
  std::string error;
  const int w = engine.screenWidth(), h = engine.screenHeight();
  auto gl = OffscreenGl::Open(w, h, &error);
  if (!gl) {
    std::fprintf(stderr, "cannot write the screenshot %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  // Declared after gl, so it is destroyed first, while the context is still current.
  Renderer renderer;
  if (!renderer.ok()) {
    std::fprintf(stderr, "cannot write the screenshot %s: the renderer did not start\n", path.c_str());
    return false;
  }
  renderer.Draw(engine, w, h);
  return gl->SavePng(path);
}

#endif  // __EMSCRIPTEN__

}  // namespace eng
