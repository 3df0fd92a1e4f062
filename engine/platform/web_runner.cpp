// The browser build's side of the windowed runner (see web_runner.h); compiled into the
// browser build only. The functions declared extern "C" below are JavaScript, in
// web/darts-library.js.
#ifdef __EMSCRIPTEN__

#include "engine/platform/web_runner.h"

#include <GLES3/gl3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/font.h"

namespace {

extern "C" {
unsigned char* darts_web_settings_read(const char* path, int* size);
void darts_web_settings_write(const char* path, const char* data, int size);
void darts_web_open_url(const char* url);
void darts_web_vibrate(int ms);
int darts_web_take_event(char* text, int size);
void darts_web_frame(double ms, int wantsText, const float* fields, int fieldCount, double idleMs);
void darts_web_scene(const char* name);
void darts_web_closed();
void darts_web_failed(int exitCode);
void darts_web_want_font();
int darts_web_touch_cancelled(double id);
void darts_web_size_buffer(float scale, int* width, int* height);
int darts_web_sound();
unsigned char* darts_web_take_font(int* size);
int darts_web_glyph(const char* text, float pixelHeight, int cell, unsigned char* out, float* metrics);
}

// Whether the page has been asked for the whole font (it is looked for from then on).
bool fontAsked = false;

// What darts_web_take_event returns.
enum PageEvent { kNone = 0, kBack = 1, kText = 2, kKey = 3, kHidden = 4, kGlRestored = 5, kRedraw = 6, kAgain = 7 };

// The page's WebGL context came back after it was lost; the renderer is to be made anew.
bool glRestored = false;
// Whether the page asked for the next frame to be drawn whatever it shows.
bool redraw = false;
// The closing screen was touched: the game starts again.
bool again = false;

}  // namespace

namespace eng {

std::string WebSettingsPath() { return "/persist/settings.txt"; }

// The page holds the file (web/darts-pre.js): read from IndexedDB before main() ran, written
// back there after each write. A write always succeeds: where the browser refuses storage the
// page keeps the file for the visit and says so once.
void WebKeepSettings() {
  SettingsStore::SetMedium({
      [](const std::string& path, std::string* data) {
        int size = 0;
        unsigned char* bytes = darts_web_settings_read(path.c_str(), &size);
        if (!bytes) return false;
        data->assign(reinterpret_cast<const char*>(bytes), size_t(size));
        std::free(bytes);
        return true;
      },
      [](const std::string& path, const std::string& data, std::string*) {
        darts_web_settings_write(path.c_str(), data.data(), int(data.size()));
        return true;
      },
  });
}

bool WebHasSound() { return darts_web_sound() != 0; }

void WebAttach(Engine& engine) {
  // The engine has already refused anything but web and store links.
  engine.urlOpener = [](const std::string& url) { darts_web_open_url(url.c_str()); };
  engine.vibrator = [](int ms) { darts_web_vibrate(ms); };
  SetFullFontAsker([] {
    fontAsked = true;
    darts_web_want_font();
  });
  // Characters the game's font lacks: the browser's own text, with the phone's system fonts.
  SetForeignGlyphSource([](std::string_view character, float pixelHeight, int cell, ForeignGlyph* out) {
    const std::string text(character);
    float m[5] = {};
    out->coverage.assign(size_t(cell) * size_t(cell), 0);
    if (!darts_web_glyph(text.c_str(), pixelHeight, cell, out->coverage.data(), m)) return false;
    out->width = int(m[0]), out->height = int(m[1]);
    out->left = m[2], out->top = m[3], out->advance = m[4];
    out->coverage.resize(size_t(out->width) * size_t(out->height));
    return true;
  });
  std::fprintf(stderr, "settings: vol=%d\n", engine.settings.GetInt("vol"));
}

bool WebTouchCancelled(int64_t fingerId) { return darts_web_touch_cancelled(double(fingerId)) != 0; }

void WebPoll(double t, std::vector<Event>* events) {
  if (fontAsked && FullFontBytes().empty()) {
    int size = 0;
    if (unsigned char* bytes = darts_web_take_font(&size)) {
      GiveFullFont(std::vector<unsigned char>(bytes, bytes + size));
      std::free(bytes);
    }
  }
  char text[256];
  for (;;) {
    const int kind = darts_web_take_event(text, int(sizeof text));
    if (kind == kNone) break;
    Event e;
    e.time = t;
    if (kind == kGlRestored || kind == kRedraw || kind == kAgain) {
      (kind == kGlRestored ? glRestored : kind == kRedraw ? redraw : again) = true;
      continue;
    }
    if (kind == kBack) {
      e.kind = Event::Kind::Back;
    } else if (kind == kHidden) {
      e.kind = Event::Kind::Pause;
    } else if (kind == kText || kind == kKey) {
      e.kind = kind == kText ? Event::Kind::Text : Event::Kind::Key;
      e.text = text;
    } else {
      continue;
    }
    events->push_back(std::move(e));
  }
}

void WebFrameDone(Engine& engine, double seconds, double idle) {
  // Each scene change as a console line of the page's own ("scene: practiceGame").
  static std::string shown;
  if (engine.hasScene() && engine.scene().name() != shown) {
    shown = engine.scene().name();
    darts_web_scene(shown.c_str());
  }
  // Text fields as fractions of the screen (the GUI records reference units, 800 × 1280), so
  // that a touch ending on one can focus the hidden input while the touch still counts as a
  // gesture (some phones raise the keyboard only then).
  std::vector<float> fields;
  for (const GuiRecord& r : engine.gui.drawn()) {
    if (r.kind != "textfield") continue;
    fields.insert(fields.end(), {r.rect.x / 800.f, r.rect.y / 1280.f, r.rect.w / 800.f, r.rect.h / 1280.f});
  }
  darts_web_frame(seconds * 1000.0, engine.gui.wantsText() ? 1 : 0, fields.data(), int(fields.size() / 4),
                  idle * 1000.0);
}

void WebSizeBuffer(float scale, int* width, int* height) { darts_web_size_buffer(scale, width, height); }

bool WebTakeRedraw() {
  const bool asked = redraw;
  redraw = false;
  return asked;
}

bool WebTakeAgain() {
  const bool asked = again;
  again = false;
  return asked;
}

bool WebTakeGlRestored() {
  const bool restored = glRestored;
  glRestored = false;
  return restored;
}

void WebClosed() { darts_web_closed(); }

void WebFailed(int exitCode) { darts_web_failed(exitCode); }

}  // namespace eng

// SDL looks GL functions up by name for its own few queries (extensions, attributes), through
// EGL. emscripten's own lookup knows every WebGL 2 function by name, and so keeps all of them,
// with their JavaScript, in the page (about 25 KB in Brotli) for a game that calls GL directly
// and never asks SDL for a function. This lookup knows just the ones SDL asks for.
extern "C" void* eglGetProcAddress(const char* name) {
  struct Proc { const char* name; void* fn; };
  static const Proc procs[] = {
      {"glGetString", reinterpret_cast<void*>(&glGetString)},
      {"glGetStringi", reinterpret_cast<void*>(&glGetStringi)},
      {"glGetIntegerv", reinterpret_cast<void*>(&glGetIntegerv)},
      {"glGetError", reinterpret_cast<void*>(&glGetError)},
      {"glGetFramebufferAttachmentParameteriv", reinterpret_cast<void*>(&glGetFramebufferAttachmentParameteriv)},
  };
  for (const Proc& p : procs)
    if (name && std::strcmp(name, p.name) == 0) return p.fn;
  return nullptr;
}

#endif
