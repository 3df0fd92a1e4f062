// The game's sounds, synthesised: a dart's thud, the win jingle, the lose motif and the menu
// music loop. The short ones are generated at scene build, so they are kept cheap: oscillators
// read a sine table (no sine call per sample), the plucked notes a short delay line; the music
// is made once per screen, a step a frame (ScreenMusic).
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/steps.h"
#include "scenes/art.h"

namespace art {

namespace {

constexpr int kRate = 44100;
constexpr float kTwoPi = 6.2831853f;

float Midi(float note) { return 440.f * std::pow(2.f, (note - 69.f) / 12.f); }

// One period of a sine, finely enough sampled to read without interpolation (-80 dB).
constexpr int kTableBits = 14;
constexpr int kTableShift = 32 - kTableBits;
const std::vector<float>& SineTable() {
  static const std::vector<float> table = [] {
    std::vector<float> t(size_t(1) << kTableBits);
    for (size_t i = 0; i < t.size(); ++i) t[i] = float(std::sin(6.283185307179586 * double(i) / double(t.size())));
    return t;
  }();
  return table;
}

// A repeatable noise source.
struct Noise {
  uint32_t s;
  float Next() {
    s ^= s << 13, s ^= s >> 17, s ^= s << 5;
    return float(s) / 2147483648.f - 1.f;
  }
};

// A buffer of samples being mixed. A looped buffer wraps what runs past its end round to its
// start, so a note still ringing at the end of the loop carries on into its beginning and the
// loop joins without a seam.
struct Track {
  std::vector<float> s;
  bool loop = false;
  explicit Track(float seconds, bool looped = false) : s(size_t(seconds * kRate), 0.f), loop(looped) {}
  int size() const { return int(s.size()); }
  void Mix(int start, const std::vector<float>& v) {
    const int n = size(), len = int(v.size());
    int k = std::max(0, -start);
    for (; k < len && start + k < n; ++k) s[size_t(start + k)] += v[size_t(k)];
    if (loop)
      for (; k < len && start + k - n < n; ++k) s[size_t(start + k - n)] += v[size_t(k)];
  }
  void Add(int i, float v) {  // notes start inside the track and ring for less than its length
    if (i >= size()) {
      if (!loop) return;
      i -= size();
    }
    if (i >= 0 && i < size()) s[size_t(i)] += v;
  }
};

// Samples of a note `seconds` long with its release.
int NoteLength(float seconds, float release) { return int(seconds * kRate) + int(release * kRate); }

// A note of a few harmonics under an attack / exponential-decay envelope. `partials` gives
// each harmonic's level; higher ones die away faster, as in struck and plucked things. Only
// its samples [from, to) are added (all by default), so that a long note can be made in parts.
void Note(Track& t, float start, float seconds, float freq, float level, float attack, float decay,
          const std::vector<float>& partials, float release = 0.02f, int from = 0, int to = INT_MAX) {
  const int i0 = int(start * kRate), n = int(seconds * kRate), nr = int(release * kRate);
  to = std::min(to, n + nr);
  if (from >= to) return;
  // Each harmonic reads a sine table with a 32-bit phase that wraps by itself (so that at
  // sample i it is i steps on); its level falls in steps of 32 samples, too small to hear.
  const std::vector<float>& table = SineTable();
  std::vector<float> out(static_cast<size_t>(to - from));
  int h = 1;
  for (float p : partials) {
    const double f = double(freq) * h++;
    if (f >= kRate * 0.45 || p <= 0) continue;
    const uint32_t inc = uint32_t(f / kRate * 4294967296.0);
    const float fall = std::exp(-32.f / (decay * kRate / float(h - 1)));
    uint32_t phase = inc * uint32_t(from);
    float amp = p * std::pow(fall, float(from / 32));
    for (int i = from; i < to; ++i) {
      out[size_t(i - from)] += amp * table[phase >> kTableShift];
      phase += inc;
      if ((i + 1) % 32 == 0) amp *= fall;
    }
  }
  const int na = std::max(1, int(attack * kRate));
  for (int i = from; i < to; ++i) {
    float a = i < na ? float(i) / float(na) : 1.f;
    if (i >= n) a *= 1.f - float(i - n) / float(std::max(nr, 1));  // a short release, no click
    out[size_t(i - from)] *= a * level;
  }
  t.Mix(i0 + from, out);
}

// A plucked string (Karplus-Strong): a burst of noise circulating in a delay line one period
// long, softened a little on every pass.
void Pluck(Track& t, float start, float seconds, float freq, float level, Noise& noise, float damping = 0.996f) {
  int period = std::max(2, int(std::lround(kRate / freq)));
  std::vector<float> line(static_cast<size_t>(period));
  float lp = 0;
  for (auto& v : line) {
    lp += 0.5f * (noise.Next() - lp);  // a darker burst gives a rounder pluck
    v = lp;
  }
  const int i0 = int(start * kRate), n = int(seconds * kRate), fade = kRate / 50;
  std::vector<float> out(static_cast<size_t>(n));
  size_t at = 0;
  for (int i = 0; i < n; ++i) {
    size_t next = at + 1 == line.size() ? 0 : at + 1;
    float v = line[at];
    line[at] = damping * 0.5f * (line[at] + line[next]);
    at = next;
    float a = i < 32 ? float(i) / 32.f : 1.f;
    if (i > n - fade) a *= float(n - i) / float(fade);
    out[size_t(i)] = v * a * level;
  }
  t.Mix(i0, out);
}

// The loudest of the track's samples [from, to), at least `top`.
float Loudest(const Track& t, int from, int to, float top) {
  for (int i = from; i < to; ++i) top = std::max(top, std::fabs(t.s[size_t(i)]));
  return top;
}

// The clip's samples [from, to), from the track's turned by `turn` (the clip's sample i is the
// track's i + turn, round its end), scaled so that `top` comes to `peak` of full scale and
// rounded to 16 bits.
void ToClip(const Track& t, float top, float peak, int from, int to, eng::Clip& clip, int turn = 0) {
  const float k = top > 0 ? peak * 32767.f / top : 0.f;
  const int n = t.size();
  clip.samples.resize(t.s.size());
  for (int i = from; i < to; ++i) {
    const int at = i + turn < n ? i + turn : i + turn - n;
    float v = std::clamp(t.s[size_t(at)] * k, -32767.f, 32767.f);
    clip.samples[size_t(i)] = int16_t(v < 0 ? v - 0.5f : v + 0.5f);
  }
}

std::shared_ptr<eng::Clip> NewClip(std::string name) {
  auto clip = std::make_shared<eng::Clip>();
  clip->name = std::move(name);
  clip->sampleRate = kRate;
  return clip;
}

// Fades the ends (unless the track loops), scales the loudest sample to `peak` of full scale
// and rounds to 16 bits.
eng::ClipRef Finish(std::string name, Track& t, float peak) {
  const int n = t.size(), ramp = kRate / 200;  // 5 ms
  if (!t.loop)
    for (int i = 0; i < ramp && i < n; ++i) {
      float g = float(i) / float(ramp);
      t.s[size_t(i)] *= g;
      t.s[size_t(n - 1 - i)] *= g;
    }
  auto clip = NewClip(std::move(name));
  ToClip(t, Loudest(t, 0, n, 0), peak, 0, n, *clip);
  return clip;
}

}  // namespace

eng::ClipRef HitSound(std::string name) {
  Track t(0.16f);
  Noise noise{0x5eed1234u};
  const int n = t.size();
  // The thud: a low body whose pitch falls as it dies, and the bite of the point into the
  // fibres: a short burst of filtered noise.
  float phase = 0, lp = 0, bp = 0;
  for (int i = 0; i < n; ++i) {
    float time = float(i) / kRate;
    float f = 70.f + 120.f * std::exp(-time / 0.025f);
    phase += kTwoPi * f / kRate;
    float body = std::sin(phase) * std::exp(-time / 0.045f);
    float w = noise.Next();
    lp += 0.35f * (w - lp);
    bp += 0.2f * (lp - bp);
    float bite = (lp - bp) * std::exp(-time / 0.011f) * 2.2f;
    t.s[size_t(i)] = 0.85f * body + bite;
  }
  return Finish(std::move(name), t, 0.9f);
}

eng::ClipRef WinSound(std::string name) {
  Track t(1.6f);
  // A rising arpeggio of bells, then the chord rings out with a sparkle on top.
  const float notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i)
    Note(t, 0.1f * float(i), 0.5f, Midi(notes[i]), 0.5f, 0.004f, 0.35f, {1, 0.45f, 0.25f, 0.12f});
  for (float m : {72.f, 76.f, 79.f, 84.f})
    Note(t, 0.42f, 1.05f, Midi(m), 0.32f, 0.01f, 0.55f, {1, 0.35f, 0.15f, 0.06f}, 0.1f);
  Note(t, 0.42f, 1.0f, Midi(60), 0.35f, 0.01f, 0.6f, {1, 0.3f}, 0.1f);
  const float sparkle[] = {91, 96, 100, 103};
  for (int i = 0; i < 4; ++i) Note(t, 0.5f + 0.07f * float(i), 0.3f, Midi(sparkle[i]), 0.12f, 0.002f, 0.12f, {1, 0.2f});
  return Finish(std::move(name), t, 0.85f);
}

eng::ClipRef LoseSound(std::string name) {
  Track t(1.7f);
  // Four falling notes of a soft muted horn, the last one long and wavering.
  const float notes[] = {67, 66, 65, 64};
  const float starts[] = {0.0f, 0.3f, 0.6f, 0.9f};
  for (int i = 0; i < 3; ++i) Note(t, starts[i], 0.26f, Midi(notes[i]), 0.5f, 0.02f, 0.5f, {1, 0.5f, 0.3f, 0.15f, 0.08f}, 0.04f);
  // The last note with a slow vibrato, made sample by sample.
  const int i0 = int(starts[3] * kRate), n = int(0.75f * kRate);
  float ph = 0;
  const float f0 = Midi(notes[3]);
  for (int i = 0; i < n; ++i) {
    float time = float(i) / kRate;
    float f = f0 * (1 + 0.012f * std::sin(kTwoPi * 5.5f * time) * std::min(1.f, time * 3));
    ph += kTwoPi * f / kRate;
    float v = std::sin(ph) + 0.5f * std::sin(2 * ph) + 0.3f * std::sin(3 * ph) + 0.15f * std::sin(4 * ph);
    float a = std::min(1.f, time / 0.02f) * std::exp(-time / 0.6f);
    if (i > n - kRate / 10) a *= float(n - i) / float(kRate / 10);
    t.Add(i0 + i, v * a * 0.5f);
  }
  return Finish(std::move(name), t, 0.8f);
}

eng::ClipRef ResultSound(Result result, std::string name) {
  // The result comes a moment after the thud of the point going in (HitSound), so the two are
  // heard one after the other.
  constexpr float kAfterThud = 0.07f;
  const std::vector<float> bell = {1, 0.5f, 0.22f, 0.1f};
  const std::vector<float> brass = {1, 0.8f, 0.6f, 0.45f, 0.3f, 0.2f, 0.12f};
  switch (result) {
    case Result::Single: {
      Track t(0.4f);
      Note(t, kAfterThud, 0.12f, Midi(79), 0.5f, 0.003f, 0.16f, bell, 0.15f);
      return Finish(std::move(name), t, 0.6f);
    }
    case Result::Double: {
      Track t(0.5f);
      Note(t, kAfterThud, 0.1f, Midi(79), 0.5f, 0.003f, 0.15f, bell, 0.12f);
      Note(t, kAfterThud + 0.09f, 0.14f, Midi(86), 0.5f, 0.003f, 0.18f, bell, 0.16f);
      return Finish(std::move(name), t, 0.62f);
    }
    case Result::Treble: {
      Track t(0.65f);
      const float notes[] = {79, 86, 91};
      for (int i = 0; i < 3; ++i)
        Note(t, kAfterThud + 0.075f * float(i), 0.12f + 0.05f * float(i), Midi(notes[i]), 0.5f, 0.002f, 0.2f, bell, 0.18f);
      Note(t, kAfterThud + 0.15f, 0.3f, Midi(98), 0.12f, 0.002f, 0.12f, {1, 0.2f}, 0.1f);  // a sparkle on top
      return Finish(std::move(name), t, 0.7f);
    }
    case Result::Bull: {
      Track t(0.9f);
      Note(t, kAfterThud, 0.5f, Midi(55), 0.55f, 0.004f, 0.5f, {1, 0.6f, 0.4f, 0.25f, 0.12f}, 0.3f);
      Note(t, kAfterThud, 0.2f, Midi(91), 0.3f, 0.002f, 0.25f, bell, 0.2f);
      Note(t, kAfterThud + 0.12f, 0.35f, Midi(96), 0.22f, 0.002f, 0.3f, bell, 0.2f);
      return Finish(std::move(name), t, 0.75f);
    }
    case Result::Miss: {
      // A knock on wood: a low body falling in pitch and a little noise, nothing bright.
      Track t(0.3f);
      Noise noise{0x0b1ec7u};
      float phase = 0, lp = 0;
      const int i0 = int(kAfterThud * kRate);
      for (int i = 0; i < int(0.2f * kRate); ++i) {
        const float time = float(i) / kRate;
        phase += kTwoPi * (150.f + 90.f * std::exp(-time / 0.02f)) / kRate;
        lp += 0.15f * (noise.Next() - lp);
        t.Add(i0 + i, (0.8f * std::sin(phase) + 0.6f * lp) * std::exp(-time / 0.035f));
      }
      return Finish(std::move(name), t, 0.6f);
    }
    case Result::Bust: {
      // Two falling buzzy notes, the second sagging in pitch.
      Track t(0.8f);
      const std::vector<float> buzz = {1, 0.7f, 0.55f, 0.45f, 0.35f, 0.28f, 0.2f, 0.15f};
      Note(t, kAfterThud, 0.16f, Midi(58), 0.45f, 0.01f, 0.6f, buzz, 0.04f);
      const int i0 = int((kAfterThud + 0.22f) * kRate), n = int(0.42f * kRate);
      float ph = 0;
      for (int i = 0; i < n; ++i) {
        const float time = float(i) / kRate;
        ph += kTwoPi * Midi(53) * (1 - 0.06f * time / 0.42f) / kRate;
        float v = 0;
        for (size_t h = 0; h < buzz.size(); ++h) v += buzz[h] * std::sin(float(h + 1) * ph);
        float a = std::min(1.f, time / 0.01f);
        if (i > n - kRate / 12) a *= float(n - i) / float(kRate / 12);
        t.Add(i0 + i, 0.3f * v * a);
      }
      return Finish(std::move(name), t, 0.6f);
    }
    case Result::Ton: {
      Track t(1.0f);
      const float notes[] = {67, 72, 76};
      for (int i = 0; i < 3; ++i) Note(t, 0.11f * float(i), 0.1f, Midi(notes[i]), 0.4f, 0.015f, 0.4f, brass, 0.05f);
      for (float m : {67.f, 72.f, 76.f, 79.f}) Note(t, 0.33f, 0.45f, Midi(m), 0.28f, 0.02f, 0.6f, brass, 0.15f);
      return Finish(std::move(name), t, 0.75f);
    }
    case Result::Max: {
      Track t(2.0f);
      const float notes[] = {67, 72, 76, 79};
      for (int i = 0; i < 4; ++i) Note(t, 0.12f * float(i), 0.1f, Midi(notes[i]), 0.4f, 0.015f, 0.4f, brass, 0.05f);
      for (float m : {72.f, 76.f, 79.f, 84.f}) Note(t, 0.5f, 1.1f, Midi(m), 0.26f, 0.02f, 0.9f, brass, 0.3f);
      Note(t, 0.5f, 1.1f, Midi(48), 0.35f, 0.02f, 0.9f, {1, 0.5f, 0.25f}, 0.3f);
      const float sparkle[] = {96, 100, 103, 108, 103, 108};
      for (int i = 0; i < 6; ++i) Note(t, 0.55f + 0.08f * float(i), 0.25f, Midi(sparkle[i]), 0.1f, 0.002f, 0.12f, {1, 0.2f});
      return Finish(std::move(name), t, 0.85f);
    }
  }
  return HitSound(std::move(name));
}

namespace {

// The menu music, made a step at a time (each well under a millisecond on a computer): four
// bars at 100 beats a minute (9.6 s), I - vi - IV - V with a soft pad, a plucked arpeggio in
// eighths, a round bass on beats one and three and a brushed off-beat. Written straight
// through, a step to each co_await; made at once or over several frames, the samples are the
// same.
struct MusicMaker {
  static constexpr float kBeat = 0.6f;
  static constexpr int kNotePiece = 16384, kFinishPiece = 65536;  // samples a step
  std::string name;
  float key;
  Noise noise;
  std::shared_ptr<eng::Clip> clip;  // once made
  eng::Steps steps;

  MusicMaker(std::string n, int variant) : name(std::move(n)), noise{0xc0ffee11u + uint32_t(variant)} {
    static constexpr int kShift[] = {0, 2, -3, 5};
    key = 60.f + float(kShift[((variant % 4) + 4) % 4]);
    steps = Make();
  }

  eng::Steps Make() {
    static constexpr float kChords[4][3] = {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}};
    Track t(16 * kBeat, true);
    co_await eng::NextStep();
    // A note, kNotePiece samples a step.
    const auto note = [&](float start, float seconds, float freq, float level, float attack, float decay,
                          const std::vector<float>& partials, float release, int from) {
      Note(t, start, seconds, freq, level, attack, decay, partials, release, from, from + kNotePiece);
    };
    for (int bar = 0; bar < 4; ++bar) {
      const float t0 = float(bar) * 4 * kBeat;
      const float* c = kChords[bar];
      for (int part = 0; part < 3; ++part)  // the pad swells in and overlaps the next bar a little
        for (int from = 0; from < NoteLength(4 * kBeat, 0.5f); from += kNotePiece) {
          note(t0, 4 * kBeat, Midi(key + c[part]), 0.16f, 0.35f, 6.f, {1, 0.18f, 0.05f}, 0.5f, from);
          co_await eng::NextStep();
        }
      for (int beat : {0, 2})  // the bass
        for (int from = 0; from < NoteLength(1.1f, 0.1f); from += kNotePiece) {
          note(t0 + float(beat) * kBeat, 1.1f, Midi(key - 12 + c[0]), 0.45f, 0.008f, 0.35f, {1, 0.25f, 0.08f}, 0.1f, from);
          co_await eng::NextStep();
        }
      static constexpr int kPattern[8] = {0, 1, 2, 1, 3, 1, 2, 1};  // root, third, fifth, third, octave, ...
      for (int e = 0; e < 8; ++e) {  // the arpeggio
        const float m = kPattern[e] == 3 ? c[0] + 12 : c[kPattern[e]];
        Pluck(t, t0 + float(e) * kBeat / 2, 0.9f, Midi(key + 12 + m), e % 2 ? 0.2f : 0.28f, noise);
        co_await eng::NextStep();
      }
      for (int beat = 0; beat < 4; ++beat) {  // a brush on the "and" of every beat
        const int i0 = int((t0 + (float(beat) + 0.5f) * kBeat) * kRate);
        float hp = 0, prev = 0;
        for (int i = 0; i < kRate / 12; ++i) {
          float w = noise.Next();
          hp = 0.7f * (hp + w - prev);
          prev = w;
          float a = std::min(1.f, float(i) / 200.f) * std::exp(-float(i) / (kRate * 0.018f));
          t.Add(i0 + i, hp * a * 0.05f);
        }
      }
      co_await eng::NextStep();
    }
    // Start the loop where the music crosses zero (a turn of the circle changes nothing in a
    // seamless loop): then its very first play does not begin with a click either. The turn
    // is taken as the samples are rounded to 16 bits.
    int turn = 0;
    for (int i = 0; i + 1 < kRate / 20; ++i)
      if ((t.s[size_t(i)] <= 0) != (t.s[size_t(i + 1)] <= 0) && std::fabs(t.s[size_t(i + 1)]) < std::fabs(t.s[size_t(turn)])) turn = i + 1;
    float top = 0;
    for (int from = 0; from < t.size(); from += kFinishPiece) {
      top = Loudest(t, from, std::min(t.size(), from + kFinishPiece), top);
      co_await eng::NextStep();
    }
    auto made = NewClip(name);
    for (int from = 0; from < t.size(); from += kFinishPiece) {
      ToClip(t, top, 0.7f, from, std::min(t.size(), from + kFinishPiece), *made, turn);
      co_await eng::NextStep();
    }
    clip = std::move(made);
  }

  // One step; the clip once the last is done, else null.
  std::shared_ptr<eng::Clip> Step() {
    steps.Step();
    return clip;
  }
};

}  // namespace

eng::ClipRef MenuMusic(std::string name, int variant) {
  MusicMaker maker(std::move(name), variant);
  eng::ClipRef clip;
  while (!clip) clip = maker.Step();
  return clip;
}

eng::ClipRef ScreenMusic(std::string name, int variant) {
  struct Made {
    std::shared_ptr<eng::Clip> clip;
    std::shared_ptr<MusicMaker> maker;
  };
  static std::map<std::pair<std::string, int>, Made> made;
  Made& m = made[{name, variant}];
  if (!m.clip) {
    m.clip = NewClip(name);
    m.clip->ready = false;
    m.maker = std::make_shared<MusicMaker>(name, variant);
  }
  if (!m.clip->ready) {
    if (!eng::Engine::exists()) return MenuMusic(std::move(name), variant);
    // A maker whose engine went before it was done goes on in this one.
    // Its last step makes the sound device's copy, before the clip is ready: a screen that
    // starts it then does not convert nine seconds of sound in its first frame.
    eng::app().Later(m.maker.get(), [clip = m.clip, maker = m.maker] {
      if (clip->ready) return true;
      if (clip->samples.empty()) {
        const std::shared_ptr<eng::Clip> done = maker->Step();
        if (done) clip->samples = std::move(done->samples);  // the maker is done with them
        return false;
      }
      if (eng::app().audio) eng::app().audio->Prepare(*clip);
      clip->ready = true;
      return true;
    });
  }
  return m.clip;
}

}  // namespace art
