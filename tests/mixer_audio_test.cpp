// The SDL2_mixer sound device on SDL's dummy output: a source's looping play has one channel
// that its next loop replaces and Stop ends, while one-shots play on beside it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>

#include "engine/platform/mixer_audio.h"

namespace {

eng::Clip Tone(const char* name, int rate, float seconds) {
  eng::Clip c;
  c.name = name;
  c.sampleRate = rate;
  c.samples.resize(size_t(float(rate) * seconds));
  for (size_t i = 0; i < c.samples.size(); ++i)
    c.samples[i] = int16_t(8000 * std::sin(2 * M_PI * 440 * double(i) / rate));
  return c;
}

TEST(MixerAudio, LoopsPerSourceAndOneShotsBesideThem) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::unique_ptr<eng::AudioDevice> audio = eng::OpenMixerAudio();
  if (!audio) GTEST_SKIP() << "SDL has no dummy sound output here";
  const eng::Clip music = Tone("music", 22050, 2), other = Tone("other", 44100, 2), hit = Tone("hit", 11025, 2);

  audio->Play(1, music, 1, true);
  EXPECT_EQ(Mix_Playing(-1), 1);
  audio->Play(1, other, 1, true);  // the source's new music replaces its old
  EXPECT_EQ(Mix_Playing(-1), 1);
  audio->Play(2, music, 1, true);  // another source's music plays beside it
  EXPECT_EQ(Mix_Playing(-1), 2);
  audio->Play(1, hit, 0.5f, false);
  audio->Play(1, hit, 0.5f, false);
  EXPECT_EQ(Mix_Playing(-1), 4);

  audio->Stop(1);  // its music ends; its clips run out by themselves
  EXPECT_EQ(Mix_Playing(-1), 3);
  audio->Stop(1);
  audio->Stop(3);  // a source that never played
  EXPECT_EQ(Mix_Playing(-1), 3);

  // More sounds at once than channels: none is refused.
  for (int i = 0; i < 40; ++i) audio->Play(10, hit, 1, false);
  EXPECT_EQ(Mix_Playing(-1), 43);

  audio.reset();
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
