// Input: the frame's events (from the OS or from a replay) become the frame's snapshot of the
// primary pointer, the back key, typed text and editing keys.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace eng {

// One input event, as the OS reports it: pixels from the top left.
struct Event {
  enum class Kind { Down, Move, Up, Back, Text, Key, Resize, Quit };
  double time = 0;  // seconds since start, unscaled
  Kind kind = Kind::Move;
  float x = 0, y = 0;  // Down, Move, Up: position; Resize: width and height
  std::string text;    // Text: UTF-8 characters; Key: key name
};

// The editing keys a text field understands.
enum class Key { Backspace, Delete, Left, Right, Home, End, Return };

// The primary pointer in this frame, in screen pixels from the bottom left.
struct Pointer {
  bool down = false;  // went down in this frame
  bool up = false;    // came up in this frame
  bool held = false;  // is down at the end of this frame
  Vec2 position{0};
};

// A frame whose pointer events end with a move holds that last move back until the next
// frame. Touch screens report a lift at the last position they reported a move at; when the
// lift comes a frame after that move, a flick would read as a finger at rest. Held back, the
// last move and the lift meet in one frame, as on phones that deliver moves once a frame; a
// finger that really comes to rest still shows its last position a frame later.
class Input {
 public:
  // Turns the frame's events into the snapshot; screenHeight flips y to bottom-left.
  void BeginFrame(const std::vector<Event>& events, int screenHeight);

  const Pointer& pointer() const { return pointer_; }
  bool backReleased() const { return back_; }
  const std::string& typed() const { return typed_; }
  const std::vector<Key>& keys() const { return keys_; }

 private:
  Pointer pointer_;
  std::optional<Event> heldMove_;
  bool back_ = false;
  std::string typed_;
  std::vector<Key> keys_;
};

}  // namespace eng
