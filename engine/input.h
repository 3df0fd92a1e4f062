// Input: the frame's events (from the OS or from a replay) become the frame's snapshot of the
// primary pointer, the back key, typed text and editing keys.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"

namespace eng {

// One input event, as the OS reports it: pixels from the top left.
struct Event {
  // Cancel: the system took the pointer's touch away (an app switch, a system gesture): it
  // comes up where it last was, and what it began must not act on it.
  enum class Kind { Down, Move, Up, Back, Text, Key, Resize, Quit, Pause, Cancel };
  double time = 0;  // seconds since start, unscaled
  Kind kind = Kind::Move;
  float x = 0, y = 0;  // Down, Move, Up: position; Resize: width and height
  std::string text;    // Text: UTF-8 characters; Key: key name
};

// The editing keys a text field understands.
enum class Key { Backspace, Delete, Left, Right, Home, End, Return };

// One step of typing in a frame: characters typed, or an editing key. A frame's steps are kept
// in the order they came, so that the field applies them in that order in that frame.
struct TextEdit {
  bool isKey = false;
  Key key = Key::Return;
  std::string text;  // the characters, when not a key
};

// The primary pointer in this frame, in screen pixels from the bottom left.
struct Pointer {
  bool down = false;  // went down in this frame
  bool up = false;    // came up in this frame
  bool held = false;  // is down at the end of this frame
  bool cancelled = false;  // in a frame with `up`: the touch was cancelled, not lifted
  Vec2 position{0};
  // In a frame with `up`: where the pointer was Input::kLookBack seconds before it came up
  // (where it went down, if that was later). A flick is told by this, not by frames: touch
  // screens often report the lift on its own, a frame or more after the last move.
  Vec2 before{0};
  // In a frame with `up`: where the pointer's last run of moves up the screen began (the lift's
  // own place when its last move was not up). Moves that stay in place are part of a run; a
  // move down or sideways ends it, and so does a place the pointer rested on. It is looked for
  // up to Input::kFlickSpan before the run's last move: frames of a slow page stamp moves late.
  Vec2 flickFrom{0};
};

class Input {
 public:
  static constexpr double kLookBack = 0.125;  // seconds
  static constexpr double kFlickSpan = 0.15;  // the longest a flick's run up is looked for
  static constexpr double kRest = 0.11;       // still this long (longer than a frame at 10 fps): a rest

  // Turns the frame's events into the snapshot; screenHeight flips y to bottom-left. The
  // pointer's recent path is timed by the events' own times.
  void BeginFrame(const std::vector<Event>& events, int screenHeight);

  const Pointer& pointer() const { return pointer_; }
  bool backReleased() const { return back_; }
  // The game went out of sight (a hidden page, a minimised window, focus lost): a game in
  // play pauses as by its pause button.
  bool pauseAsked() const { return pause_; }
  const std::vector<TextEdit>& edits() const { return edits_; }

 private:
  struct Sample {
    double time;
    Vec2 at;
  };
  void Trace(double time, Vec2 at);
  Vec2 LookedBack() const;
  Vec2 FlickStart() const;
  Pointer pointer_;
  std::vector<Sample> trail_;  // the held pointer's path: one sample kLookBack + kFlickSpan old or older, then the rest
  bool back_ = false;
  bool pause_ = false;
  std::vector<TextEdit> edits_;
};

}  // namespace eng
