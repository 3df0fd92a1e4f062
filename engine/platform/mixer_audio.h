// The windowed runner's sound: an audio device over SDL2_mixer.
#pragma once

#include <memory>

#include "engine/audio.h"

namespace eng {

// Opens the sound output; null (after one line on standard error) when there is none, and
// the game then goes on silently.
std::unique_ptr<AudioDevice> OpenMixerAudio();

}  // namespace eng
