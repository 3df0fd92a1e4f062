// The fuzzer: random games played headless through the real scenes, with hostile input mixed
// in, and the game's invariants checked after every frame.
//
// A run starts the game on the welcome screen with a random (sometimes damaged) settings file,
// and starts it again after every quit, until it has sent its events. The game
// wanders through the menus by pressing what each screen draws, so every scene the game
// registers, the matches included, is reached the way a player reaches it. In a match it picks
// up, aims, throws and puts back darts; everywhere it also taps, types, goes back, waits, and
// sends what a faulty device or a hostile replay would (huge and tiny resizes, positions far off
// the screen, lifts without a press, bursts of events in one frame). Every event goes through
// the replay format and the replay reader, so a game is a replay: the same seed gives the same
// game, and `darts --headless --replay` plays it again.
//
// After every frame:
//   - each match controller's `turn` and `dartCount` are 0 to 3;
//   - in a match exactly one of `GameController.p1Active` and `p2Active` is true;
//   - an x01 score changes only by the points of one row of the hit table, or back to a value
//     it held within its last three changes (a bust's restore); a Cricket mark only rises, by
//     the marks of one row;
//   - no 3D label shows a negative number;
//   - every setting is within its key's domain;
//   - the time scale is 0 or 1 and the screen within the largest canvas.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace eng {
class Engine;
}

namespace fuzz {

// The invariants above, checked on an engine after each of its frames.
class Invariants {
 public:
  explicit Invariants(eng::Engine& engine);
  ~Invariants();
  // Empty when every invariant holds; else the scene and what broke.
  std::string Check();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

struct Config {
  uint64_t seed = 1;
  int64_t events = 2000;      // input events to send (the game may end earlier, on a quit)
  int fps = 60;
  int width = 800, height = 1280;
  std::string settingsPath;   // where the game's settings file is made (empty: in memory)
  bool hostile = true;        // mix in hostile events and settings files
  int64_t processes = 0;      // at most this many starts of the game (0: as many as the events take)
};

struct Result {
  int64_t events = 0, frames = 0;
  std::map<std::string, int64_t> framesIn;  // frames spent in each scene
  int64_t lifts = 0, decided = 0;           // lifts of the finger in a match; games that reached "win"
  int64_t processes = 0;                    // starts of the game (a quit ends one)
  std::string failure;                      // empty when every invariant held
  uint64_t seed = 0;                        // the --seed of the last (or failed) process
  std::string replay;                       // the last (or failed) process as a replay file
  std::string settings;                     // the settings file that process started with
};

Result Run(const Config& config);

}  // namespace fuzz
