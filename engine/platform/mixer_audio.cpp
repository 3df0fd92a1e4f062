// Sound over SDL2_mixer. Each clip is converted once to the device's format and kept as a
// chunk by its pointer; a chunk neither playing nor played for a minute is freed, so clips of
// scenes long gone do not pile up. A source's looping play has its own channel, which its
// next looping play or Stop halts; one-shots take any free channel.
#include "engine/platform/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

namespace eng {

namespace {

class MixerAudio : public AudioDevice {
 public:
  MixerAudio(int freq, Uint16 format, int channels) : freq_(freq), format_(format), channels_(channels) {
    Mix_AllocateChannels(mixChannels_);
  }

  ~MixerAudio() override {
    Mix_HaltChannel(-1);
    for (auto& [k, c] : chunks_) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void Play(uint64_t source, const Clip& clip, float volume, bool loop) override {
    if (loop) Stop(source);
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    const int ch = FreeChannel();
    if (ch < 0) return;
    Mix_Volume(ch, int(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) return;
    if (loop) loops_[source] = ch;
  }

  void Prepare(const Clip& clip) override { ChunkFor(clip); }

  void Stop(uint64_t source) override {
    auto it = loops_.find(source);
    if (it == loops_.end()) return;
    Mix_HaltChannel(it->second);
    loops_.erase(it);
  }

 private:
  struct Cached {
    const int16_t* samples;  // with the count and rate, tells a new clip at an old address
    size_t count;
    int rate;
    std::vector<Uint8> data;  // the converted sound; the chunk points into it
    Mix_Chunk* chunk = nullptr;
    Uint32 lastUsed = 0;
  };

  bool Playing(const Mix_Chunk* chunk) const {
    for (int ch = 0; ch < mixChannels_; ++ch)
      if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) return true;
    return false;
  }

  void Free(Cached& c) {
    for (int ch = 0; ch < mixChannels_; ++ch)
      if (Mix_GetChunk(ch) == c.chunk) Mix_HaltChannel(ch);
    Mix_FreeChunk(c.chunk);
    c.chunk = nullptr;
  }

  void Sweep(Uint32 now) {
    for (auto it = chunks_.begin(); it != chunks_.end();) {
      if (now - it->second.lastUsed > 60000 && !Playing(it->second.chunk)) {
        Free(it->second);
        it = chunks_.erase(it);
      } else {
        ++it;
      }
    }
  }

  Mix_Chunk* ChunkFor(const Clip& clip) {
    if (clip.samples.empty() || clip.sampleRate <= 0) return nullptr;
    const Uint32 now = SDL_GetTicks();
    Sweep(now);
    auto it = chunks_.find(&clip);
    if (it != chunks_.end() && (it->second.samples != clip.samples.data() || it->second.count != clip.samples.size() ||
                                it->second.rate != clip.sampleRate)) {
      Free(it->second);
      chunks_.erase(it);
      it = chunks_.end();
    }
    if (it == chunks_.end()) {
      Cached c{clip.samples.data(), clip.samples.size(), clip.sampleRate, {}, nullptr, now};
      const size_t bytes = clip.samples.size() * sizeof(int16_t);
      SDL_AudioCVT cvt;
      const int need = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip.sampleRate, format_, Uint8(channels_), freq_);
      if (need < 0) {
        std::fprintf(stderr, "audio: cannot convert the clip %s: %s\n", clip.name.c_str(), SDL_GetError());
        return nullptr;
      }
      if (need == 0) {
        c.data.resize(bytes);
        std::memcpy(c.data.data(), clip.samples.data(), bytes);
      } else if (format_ == AUDIO_S16SYS && channels_ == 2 && freq_ == clip.sampleRate) {
        // The usual case, mono to stereo at the same rate: each sample twice, straight into a
        // buffer of the size it ends up (the general conversion below goes through floats and
        // a buffer several times as large, too slow for the frame a screen's music starts in).
        c.data.resize(bytes * 2);
        int16_t* out = reinterpret_cast<int16_t*>(c.data.data());
        for (size_t i = 0; i < clip.samples.size(); ++i) out[2 * i] = out[2 * i + 1] = clip.samples[i];
      } else {
        c.data.resize(bytes * size_t(cvt.len_mult));
        std::memcpy(c.data.data(), clip.samples.data(), bytes);
        cvt.buf = c.data.data();
        cvt.len = int(bytes);
        if (SDL_ConvertAudio(&cvt) < 0) {
          std::fprintf(stderr, "audio: cannot convert the clip %s: %s\n", clip.name.c_str(), SDL_GetError());
          return nullptr;
        }
        c.data.resize(size_t(cvt.len_cvt));
        c.data.shrink_to_fit();
      }
      c.chunk = Mix_QuickLoad_RAW(c.data.data(), Uint32(c.data.size()));
      if (!c.chunk) return nullptr;
      it = chunks_.emplace(&clip, std::move(c)).first;
    }
    it->second.lastUsed = now;
    return it->second.chunk;
  }

  int FreeChannel() {
    for (int ch = 0; ch < mixChannels_; ++ch)
      if (!Mix_Playing(ch)) return ch;
    // Every channel is busy: make more rather than cut a sound short.
    const int first = mixChannels_;
    mixChannels_ = Mix_AllocateChannels(mixChannels_ * 2);
    return mixChannels_ > first ? first : -1;
  }

  int freq_;
  Uint16 format_;
  int channels_;
  int mixChannels_ = 32;
  std::unordered_map<const Clip*, Cached> chunks_;
  std::map<uint64_t, int> loops_;  // source → its looping channel
};

// The sound libraries below SDL print several lines of their own when there is no device;
// while the device opens they are silenced, so that a machine without sound gets one line.
class QuietStderr {
 public:
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) dup2(saved_, 2), close(saved_);
  }

 private:
  int saved_ = -1;
#endif
};

}  // namespace

std::unique_ptr<AudioDevice> OpenMixerAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "no sound: %s\n", SDL_GetError());
    return nullptr;
  }
  int opened = 0;
  {
    [[maybe_unused]] QuietStderr quiet;
    opened = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024);
  }
  if (opened != 0) {
    // The sound system is left to SDL_Quit at the end of the run: stopping it now would wait
    // up to a tenth of a second for ALSA's device watcher, in the middle of the game's frames.
    std::fprintf(stderr, "no sound: %s\n", Mix_GetError());
    return nullptr;
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  return std::make_unique<MixerAudio>(freq, format, channels);
}

}  // namespace eng
