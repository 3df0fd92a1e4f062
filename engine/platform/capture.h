// Drawing without a window, and reading back what the renderer drew.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// Reads the bound read framebuffer (width × height), top row first, RGBA.
bool ReadFramebuffer(int width, int height, std::vector<uint8_t>* rgba);
// Reads it and writes it as a PNG. False, with one line on standard error, on a fault.
bool SaveFramebufferPng(int width, int height, const std::string& path);

// A GL ES 3 context on EGL without a window (Mesa's surfaceless platform: no display server
// or GPU needed) with a framebuffer of width × height to draw into (4× multisampled where the
// GL has it). The context is current while this lives.
class OffscreenGl {
 public:
  // Null on a fault, with a reason; *noDisplay tells that no EGL display exists at all.
  static std::unique_ptr<OffscreenGl> Open(int width, int height, std::string* error, bool* noDisplay = nullptr);
  ~OffscreenGl();
  OffscreenGl(const OffscreenGl&) = delete;
  OffscreenGl& operator=(const OffscreenGl&) = delete;

  // Binds the framebuffer to draw into.
  void Bind();
  // The drawing so far, top row first.
  bool Read(std::vector<uint8_t>* rgba);
  bool SavePng(const std::string& path);

  struct Impl;

 private:
  explicit OffscreenGl(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
