// How much of the window's pixels the drawing buffer has: all of them while frames come on
// time, fewer while they come late because of the drawing (a phone's GPU, a browser that
// composites in software), and all of them again once the device shows it keeps up.
//
// It reads only what the display frames tell: the time from the frame before, the main
// thread's own work in the frame before, and whether that frame drew. A frame late because
// of the main thread's work (a new screen built, a picture painted) says nothing about the
// drawing and is not counted; neither is the first frame after a still screen's wait.
//
// Real time only: the game never sees the scale (its screen keeps its size in pixels), so
// replays and recordings do not depend on it.
#pragma once

#include <array>

namespace eng {

class BufferScale {
 public:
  // The scales tried, largest first: 1.75 and 1.5 device pixels to a CSS pixel where the
  // window has 2. Frames that kept up at neither would keep up at no scale that still looks
  // like the game.
  static constexpr std::array<float, 3> kLevels = {1.0f, 0.875f, 0.75f};
  // Of the last kWindow counted frames (a second at 60 a second), kLateToDrop late ones take
  // the scale a level down: with one frame late in twenty a drag already stutters (its 95th
  // percentile interval is two display frames).
  static constexpr int kWindow = 60, kLateToDrop = 3;
  // A frame is late when it comes more than kLate display frames after the one before.
  static constexpr double kLate = 1.5;
  // After a drop the larger scale is tried again kFirstWait seconds later, a still screen's
  // time included; a drop within kQuickDrop counted frames of that try (two seconds of
  // drawing) doubles the wait, up to kLongestWait.
  static constexpr double kFirstWait = 4, kLongestWait = 64;
  static constexpr int kQuickDrop = 120;

  // A scale is tried on a still screen first: kProbeFrames frames drawn again though nothing
  // changed, where kProbeLate late ones take it back down. Late frames of a picture that
  // does not move are seen by no one. The first scale is tried so too, at the first still
  // screen.
  static constexpr int kProbeFrames = 30, kProbeLate = 2;

  // One display frame at `now` (seconds): `interval` since the frame before, `work` the main
  // thread's seconds in the frame before, `counts` whether the two frames follow each other
  // with the frame before drawn (no still screen's wait between them), `still` whether the
  // frame before showed nothing new. Returns the scale for this frame.
  float Frame(double now, double interval, double work, bool counts, bool still);

  float scale() const { return kLevels[level_]; }
  int level() const { return level_; }
  // Whether this frame is to be drawn though nothing changed: a scale is being tried.
  bool probing() const { return probeLeft_ > 0; }

 private:
  void Restart();
  void Drop(double now);

  int level_ = 0;
  // The display's frame time: the shortest interval lately seen (a display frame can't come
  // sooner), kept from frame to frame as it slowly forgets.
  double period_ = 0;
  // Whether each of the last kWindow counted frames since the last change was late, a ring
  // whose next entry is next_.
  std::array<bool, kWindow> late_{};
  int next_ = 0;
  double tryAt_ = 0, wait_ = kFirstWait;
  bool tried_ = false;       // the scale went up since the last drop
  int countedSinceTry_ = 0;  // frames counted since it went up
  bool probeDue_ = true;     // a try waits for a still screen
  int probeLeft_ = 0, probeLateFrames_ = 0;
};

}  // namespace eng
