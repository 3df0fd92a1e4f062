// Sound: a source per object that plays music (looped or not) and clips once. The engine
// records every clip started; a device, when there is one, plays them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/object.h"

namespace eng {

// What plays sound. The windowed runner's device is SDL2_mixer; headless there is none.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Plays `clip` for `source`; a looping play replaces what the source was looping.
  virtual void Play(uint64_t source, const Clip& clip, float volume, bool loop) = 0;
  // Stops what `source` is playing.
  virtual void Stop(uint64_t source) = 0;
  // Makes the device's own copy of `clip` (converted to its format) ahead, so that playing it
  // later is quick: a screen's music is long.
  virtual void Prepare(const Clip& clip) { (void)clip; }
};

struct SoundRecord {
  double time = 0;
  std::string clip;
  float volume = 1;
};

// A sound source on an object. `clip` is its own clip (the screen's music).
class AudioSource : public Component {
 public:
  ClipRef clip;
  bool loop = true;
  float volume = 1;

  void Play();   // starts `clip` (a clip not ready yet, or no device yet: as soon as they are)
  void Stop();   // stops whatever this source plays
  void PlayOneShot(const ClipRef& c, float vol);
  bool playing() const { return playing_; }

  void Update() override;
  ~AudioSource() override;

 private:
  bool playing_ = false;
  bool waiting_ = false;  // playing, but not on a device yet: the clip's samples or the device are to come
};

}  // namespace eng
