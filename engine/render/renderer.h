// Draws one frame of the engine with OpenGL ES 3 (WebGL 2 in the browser).
//
// The frame, in order:
//   1. clear to the camera's clear colour;
//   2. every active, visible object with a mesh: opaque ones first, then the ones with
//      see-through vertices or textures, far to near; lit by an ambient term and the scene's
//      one directional light, both faces alike (the camera's view is mirrored, so winding
//      says nothing about which face is in front);
//   3. the 3D text labels, flat to the screen at their object's projected position and sized
//      by their letter height and depth, over the world;
//   4. the GUI's draw data of the last GUI pass;
//   5. the screen-space text elements, over everything.
//
// Meshes and pictures go to the GPU once and are kept by their pointer; an entry that no
// object, GUI command or text needed for a while is freed, so scene loads leak nothing. A GUI
// picture's pixels are let go once it is on the GPU.
// Meshes and images are taken to be immutable once drawn: to change one, make a new one.
#pragma once

#include <functional>
#include <memory>

namespace eng {

class Engine;

class Renderer {
 public:
  // Needs a current GL ES 3 context; ok() tells whether the shaders built. The driver compiles
  // them from here on: asking ok() (or drawing) as late as may be spares the wait for it.
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  bool ok();

  // Draws the engine's current state into the bound framebuffer of width × height pixels
  // (normally the engine's screen size), every picture painted first.
  void Draw(Engine& engine, int width, int height);
  // The same for a window that shows frame after frame, which says what became of the frame:
  // Drawn; Held, while pictures not yet painted (a new screen's) are painted band by band,
  // `paintBudget` seconds of it a frame, so that no frame stalls (the first frame is drawn
  // whole); or Same, not drawn because it would show just what the frame on screen shows.
  // Held and Same draw nothing: the window keeps showing its last frame.
  enum class Shown { Drawn, Held, Same };
  Shown DrawOrHold(Engine& engine, int width, int height, double paintBudget);
  // The next DrawOrHold draws even when nothing changed: for a window whose picture was lost
  // (a GL context restored, a window shown again).
  void Redraw();
  // Where the drawing buffer can have fewer pixels than the window (the browser's canvas):
  // asked in each frame that DrawOrHold draws, just before it draws, with the window's size
  // in pixels; sizes the buffer and writes its size back. The picture is laid out for the
  // window's size all the same, only in fewer pixels.
  std::function<void(int* width, int* height)> sizeBuffer;

  struct Stats {
    int meshes = 0;       // mesh draws
    int triangles = 0;
    int guiCommands = 0;  // GUI draw commands
    int glyphs = 0;       // glyphs of labels and text elements
    int cachedMeshes = 0, cachedTextures = 0;
    int heldFrames = 0;   // frames held so far while pictures were painted
  };
  const Stats& stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
