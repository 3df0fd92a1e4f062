// The game's art: the canvas paints what it is asked to, every picture paints at the sizes
// the screens show it at, captions and icons keep their shape whatever aspect their rectangle
// is stretched to, and the sounds are clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"
#include "scenes/art.h"
#include "scenes/paint.h"

namespace {

// ---- The canvas -------------------------------------------------------------------------

float Area(const art::Path& p, int w = 400, int h = 400) {
  art::Mask m = art::Rasterize(p, w, h);
  double sum = 0;
  for (float a : m.a) sum += a;
  return float(sum);
}

TEST(Paint, CoverageIsTheShapesArea) {
  constexpr float kPi = 3.14159265f;
  struct Case {
    const char* what;
    art::Path path;
    float area;
  };
  const Case cases[] = {
      {"rectangle on fractional pixels", art::Path().Rect({10.3f, 20.6f, 100.25f, 50.5f}), 100.25f * 50.5f},
      {"circle", art::Path().Circle({200, 200}, 90), kPi * 90 * 90},
      {"ring: the inner circle is a hole", art::Path().Ring({200, 200}, 40, 90), kPi * (90 * 90 - 40 * 40)},
      {"rounded rectangle", art::Path().RoundRect({50, 50, 300, 100}, 30), 300 * 100 - (4 - kPi) * 30 * 30},
      {"half off the canvas", art::Path().Rect({-50, 100, 100, 40}), 50 * 40},
      {"overlapping contours count once", art::Path().Rect({50, 50, 100, 100}).Rect({100, 50, 100, 100}), 150 * 100},
      {"thin line", art::Path().Line({20, 20}, {220, 20}, 2), 200 * 2 + kPi},
  };
  for (const Case& c : cases) EXPECT_NEAR(Area(c.path), c.area, c.area * 0.003f + 1) << c.what;
}

TEST(Paint, BlendsWithStraightAlpha) {
  // Half-transparent red onto a transparent canvas stays red at half alpha (not darkened, as a
  // premultiplied mix-up would leave it), and onto opaque white it mixes to pink.
  art::Canvas clear(8, 8);
  clear.Fill(art::Path().Rect({0, 0, 8, 8}), art::Hex(0xff0000, 0.5f));
  art::Color p = clear.Pixel(4, 4);
  EXPECT_NEAR(p.r, 1.0f, 0.01f);
  EXPECT_NEAR(p.g, 0.0f, 0.01f);
  EXPECT_NEAR(p.a, 0.5f, 0.01f);

  art::Canvas white(8, 8, art::Hex(0xffffff));
  white.Fill(art::Path().Rect({0, 0, 8, 8}), art::Hex(0xff0000, 0.5f));
  p = white.Pixel(4, 4);
  EXPECT_NEAR(p.r, 1.0f, 0.01f);
  EXPECT_NEAR(p.g, 0.5f, 0.02f);
  EXPECT_NEAR(p.a, 1.0f, 0.001f);
}

TEST(Paint, TextFitsItsBoxAndCentres) {
  ASSERT_TRUE(art::FontLoaded()) << "the font file " DARTS_FONT " is missing";
  art::Canvas c(400, 100);
  art::Box box{20, 10, 360, 80};
  float cap = art::DrawText(c, "A LONG CAPTION TO SQUEEZE", box, art::TextLook{.fill = 0.6f});
  EXPECT_GT(cap, 5);
  EXPECT_LT(cap, 80 * 0.6f);  // shrunk to the width
  int x0 = 400, x1 = -1;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 400; ++x)
      if (c.Pixel(x, y).a > 0.5f) x0 = std::min(x0, x), x1 = std::max(x1, x);
  EXPECT_GE(x0, 19);
  EXPECT_LE(x1, 381);
  EXPECT_NEAR((x0 + x1) / 2.0, 200, 3);
}

// ---- Pictures -----------------------------------------------------------------------------

struct Size {
  int w, h;
};
// A tall phone (9:19.5), a common phone (9:16) and a tablet (3:4).
constexpr Size kScreens[] = {{1080, 2400}, {720, 1280}, {1536, 2048}};

// The pixel size a reference rectangle is shown at on a screen.
Size Shown(const eng::Rect& r, Size screen) {
  return {int(std::lround(r.w * float(screen.w) / 800.f)), int(std::lround(r.h * float(screen.h) / 1280.f))};
}

struct Shown_ {
  eng::PictureRef picture;
  eng::Rect rect;
  std::string name;
};

std::vector<Shown_> EveryPicture() {
  const eng::Rect full{0, 0, 800, 1280};
  std::vector<Shown_> all = {
      {art::WelcomeBackground(), full, "background"},   {art::ModeMenuBackground(), full, "background"},
      {art::GameSelectBackground(), full, "background"}, {art::LoadingPicture(), full, "_LoadImg"},
      {art::NamesBackground(), full, "background"},      {art::GameWinPicture(), full, "gameWin"},
      {art::GameLosePicture(), full, "gameLose"},        {art::GameOverPicture(), full, "gameOver"},
      {art::PlayerWinPicture(), full, "playerWin"},      {art::ExitPicture(), full, "picture"},
      {art::PausePicture(), full, "picture"},
      {art::PlayerBadge("pActive", true), {640, 41, 126, 125}, "pActive"},
      {art::PlayerBadge("pDactive", false, "P2"), {640, 41, 126, 125}, "pDactive"},
  };
  struct Button {
    eng::StyleRef style;
    eng::Rect rect;
    std::string name;
  };
  const Button buttons[] = {
      {art::PlayButton(), {0, 870, 512, 136}, "playBtn"},          {art::VolumeButton(), {645, 870, 125, 125}, "volBtn"},
      {art::MuteButton(), {645, 870, 125, 125}, "muteBtn"},        {art::RateButton(), {645, 720, 125, 125}, "likeBtn"},
      {art::MoreGamesButton(), {645, 570, 125, 125}, "mgamesBtn"}, {art::PracticeButton(), {270, 300, 513, 136}, "pracBtn"},
      {art::TwoPlayersButton(), {330, 595, 455, 136}, "pvpBtn"},   {art::VsBotButton(), {290, 874, 495, 136}, "pvbBtn"},
      {art::Game501Button(), {270, 300, 515, 136}, "_501"},        {art::Game301Button(), {330, 595, 455, 136}, "_301"},
      {art::CricketButton(), {290, 874, 495, 136}, "_cricket"},    {art::SubmitButton(), {400, 1000, 356, 111}, "submitBtn"},
      {art::RestartButton(), {175, 400, 513, 136}, "restartBtn"},  {art::MenuButton(), {175, 630, 513, 136}, "menuBtn"},
      {art::PauseButton(), {685, 270, 60, 60}, "pauseBtn"},        {art::ResumeButton(), art::kPauseResume, "resumeBtn"},
      {art::RestartOverlayButton(), art::kPauseRestart, "restartBtn"}, {art::MenuOverlayButton(), art::kPauseMenu, "menuBtn"},
      {art::YesButton(), art::kExitYes, "yesBtn"},                 {art::NoButton(), art::kExitNo, "noBtn"},
      {art::NameFieldStyle(), {410, 445, 300, 75}, "textStyle"},
  };
  for (const Button& b : buttons) {
    EXPECT_EQ(b.style->name, b.name);
    all.push_back({b.style->normal, b.rect, b.name});
    if (b.style->pressed) all.push_back({b.style->pressed, b.rect, b.name + ".pressed"});
  }
  return all;
}

TEST(Art, EveryPicturePaintsAtEveryScreenSize) {
  for (const Shown_& s : EveryPicture()) {
    ASSERT_TRUE(s.picture && s.picture->paint) << s.name;
    EXPECT_EQ(s.picture->name, s.name);
    const bool fullScreen = s.rect.w == 800 && s.rect.h == 1280;
    for (Size screen : kScreens) {
      Size px = Shown(s.rect, screen);
      eng::Image img = s.picture->paint(px.w, px.h);
      ASSERT_EQ(img.width, px.w) << s.name;
      ASSERT_EQ(img.height, px.h) << s.name;
      ASSERT_EQ(img.rgba.size(), size_t(px.w) * px.h * 4) << s.name;
      size_t seen = 0, opaque = 0;
      for (size_t i = 3; i < img.rgba.size(); i += 4) seen += img.rgba[i] > 0, opaque += img.rgba[i] == 255;
      EXPECT_GT(seen, img.rgba.size() / 4 / 10) << s.name << " at " << px.w << "x" << px.h << " is nearly empty";
      const bool overlay = s.name == "picture";  // the dimmed dialogs show the game through them
      if (fullScreen && !overlay) {
        EXPECT_EQ(opaque, img.rgba.size() / 4) << s.name << " is not opaque";
      }
    }
  }
}

// A picture painted band by band (a few rows in each of several frames) is the picture painted
// at once: every shape, shadow and blur reaches across the bands' edges as it should. Blurs sum
// their rows from another starting row on a band, which may move a pixel by a level.
TEST(Art, EveryPicturePaintedInBandsIsThePicturePaintedAtOnce) {
  const Size screen{1080, 2400};
  for (const Shown_& s : EveryPicture()) {
    ASSERT_TRUE(s.picture->paintRows) << s.name;
    const Size px = Shown(s.rect, screen);
    const eng::Image whole = s.picture->paint(px.w, px.h);
    for (int band : {7, 64, 301}) {
      // Each band painted on its own, into an image of its rows only, as the renderer does.
      eng::Image banded;
      banded.width = px.w, banded.height = px.h;
      for (int y = 0; y < px.h; y += band) {
        eng::Image rows;
        rows.width = px.w, rows.height = std::min(band, px.h - y);
        rows.rgba.assign(size_t(rows.width) * size_t(rows.height) * 4, 0);
        s.picture->paintRows(rows, px.h, y);
        banded.rgba.insert(banded.rgba.end(), rows.rgba.begin(), rows.rgba.end());
      }
      ASSERT_EQ(banded.rgba.size(), whole.rgba.size());
      int worst = 0;
      size_t off = 0;
      for (size_t i = 0; i < whole.rgba.size(); ++i) {
        const int d = std::abs(int(whole.rgba[i]) - int(banded.rgba[i]));
        if (d > 2) ++off;
        worst = std::max(worst, d);
      }
      EXPECT_EQ(off, 0u) << s.name << " in bands of " << band << " rows: " << off << " values off, the worst by " << worst;
    }
  }
}

// The box round the pixels of a picture that pass a test.
struct Ink {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  float aspect() const { return float(y1 - y0 + 1) / float(x1 - x0 + 1); }
  bool empty() const { return x1 < 0; }
};
template <class F>
Ink Find(const eng::Image& img, F test) {
  Ink ink;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
      if (test(p)) ink.x0 = std::min(ink.x0, x), ink.y0 = std::min(ink.y0, y), ink.x1 = std::max(ink.x1, x), ink.y1 = std::max(ink.y1, y);
    }
  return ink;
}

TEST(Art, CaptionsKeepTheirShapeInsideTheirButtons) {
  // The same button shown on a tall phone and on a tablet gets very different aspects
  // (512 × 136 becomes 691 × 255 and 983 × 218 pixels). Its caption must be neither stretched
  // nor squashed, and must stay on the button.
  auto cream = [](const uint8_t* p) { return p[3] > 200 && p[0] > 215 && p[1] > 200 && p[1] - p[2] < 60; };
  struct Case {
    eng::StyleRef style;
    eng::Rect rect;
  };
  const Case cases[] = {{art::PlayButton(), {0, 870, 512, 136}},
                        {art::TwoPlayersButton(), {330, 595, 455, 136}},
                        {art::Game501Button(), {270, 300, 515, 136}},
                        {art::SubmitButton(), {400, 1000, 356, 111}},
                        {art::YesButton(), art::kExitYes}};
  for (const Case& c : cases) {
    std::vector<float> aspects;
    for (Size screen : {kScreens[0], kScreens[2]}) {
      for (const eng::PictureRef& pic : {c.style->normal, c.style->pressed}) {
        Size px = Shown(c.rect, screen);
        eng::Image img = pic->paint(px.w, px.h);
        Ink ink = Find(img, cream);
        ASSERT_FALSE(ink.empty()) << pic->name << ": no caption";
        const int marginX = px.w / 40, marginY = px.h / 10;
        EXPECT_GT(ink.x0, marginX) << pic->name;
        EXPECT_LT(ink.x1, px.w - marginX) << pic->name;
        EXPECT_GT(ink.y0, marginY) << pic->name;
        EXPECT_LT(ink.y1, px.h - marginY) << pic->name;
        EXPECT_GT(ink.y1 - ink.y0, px.h / 5) << pic->name << ": caption too small to read";
        aspects.push_back(ink.aspect());
      }
    }
    auto [lo, hi] = std::minmax_element(aspects.begin(), aspects.end());
    EXPECT_LT(*hi / *lo, 1.04f) << c.style->name << ": caption distorted between screens";
  }
}

TEST(Art, RoundButtonsStayRoundInStretchedRectangles) {
  // A 125 × 125 icon button is 169 × 234 pixels on a tall phone and 240 × 200 on a tablet.
  auto gold = [](const uint8_t* p) { return p[3] > 200 && p[0] > 150 && p[1] > 90 && p[0] > p[2] + 60; };
  for (const eng::StyleRef& style : {art::VolumeButton(), art::RateButton(), art::PauseButton()}) {
    for (Size screen : kScreens) {
      Size px = Shown({645, 870, 125, 125}, screen);
      Ink rim = Find(style->normal->paint(px.w, px.h), gold);
      ASSERT_FALSE(rim.empty()) << style->name;
      EXPECT_NEAR(rim.aspect(), 1.0f, 0.04f) << style->name << " at " << px.w << "x" << px.h;
    }
  }
}

// ---- Sounds -------------------------------------------------------------------------------

TEST(Art, ClipsAreCleanAndNormalised) {
  struct Case {
    eng::ClipRef clip;
    const char* name;
    float minSeconds, maxSeconds;
    bool loops;
  };
  const Case cases[] = {{art::HitSound(), "hitAudio", 0.08f, 0.3f, false},
                        {art::WinSound(), "winAudio", 1.0f, 2.0f, false},
                        {art::LoseSound(), "loseAudio", 1.0f, 2.0f, false},
                        {art::ResultSound(art::Result::Single, "singleAudio"), "singleAudio", 0.2f, 0.6f, false},
                        {art::ResultSound(art::Result::Double, "doubleAudio"), "doubleAudio", 0.2f, 0.6f, false},
                        {art::ResultSound(art::Result::Treble, "trebleAudio"), "trebleAudio", 0.2f, 0.8f, false},
                        {art::ResultSound(art::Result::Bull, "bullAudio"), "bullAudio", 0.3f, 1.0f, false},
                        {art::ResultSound(art::Result::Miss, "missAudio"), "missAudio", 0.15f, 0.5f, false},
                        {art::ResultSound(art::Result::Bust, "bustAudio"), "bustAudio", 0.3f, 1.0f, false},
                        {art::ResultSound(art::Result::Ton, "tonAudio"), "tonAudio", 0.6f, 1.5f, false},
                        {art::ResultSound(art::Result::Max, "maxAudio"), "maxAudio", 1.2f, 2.5f, false},
                        {art::MenuMusic("welcomeMusic", 0), "welcomeMusic", 8.0f, 12.0f, true},
                        {art::MenuMusic("selectGameMusic", 3), "selectGameMusic", 8.0f, 12.0f, true}};
  for (const Case& c : cases) {
    const eng::Clip& clip = *c.clip;
    EXPECT_EQ(clip.name, c.name);
    EXPECT_EQ(clip.sampleRate, 44100);
    const std::vector<int16_t>& s = clip.samples;
    ASSERT_FALSE(s.empty()) << c.name;
    float seconds = float(s.size()) / float(clip.sampleRate);
    EXPECT_GE(seconds, c.minSeconds) << c.name;
    EXPECT_LE(seconds, c.maxSeconds) << c.name;
    int peak = 0, run = 0, longestRun = 0, biggestStep = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      int v = std::abs(int(s[i]));
      peak = std::max(peak, v);
      run = v >= 32700 ? run + 1 : 0;  // samples pinned at full scale: clipping
      longestRun = std::max(longestRun, run);
      if (i) biggestStep = std::max(biggestStep, std::abs(int(s[i]) - int(s[i - 1])));
    }
    EXPECT_GT(peak, 32767 / 2) << c.name << " is too quiet";
    EXPECT_LT(longestRun, 2) << c.name << " clips";
    // No click when it starts; a one-shot also dies away to nothing, and a loop's end joins its
    // start no more sharply than the music moves from one sample to the next anyway.
    EXPECT_LT(std::abs(int(s.front())), 330) << c.name;
    if (c.loops) {
      int join = std::abs(int(s.back()) - int(s.front()));
      EXPECT_LE(join, biggestStep) << c.name;
      EXPECT_LT(join, 1600) << c.name;
      // Nor does the music dip there (as it would if the loop were faded in and out): the
      // 2 ms either side of the join are about as loud as the music is on average.
      auto energy = [&](size_t from, size_t n) {
        double e = 0;
        for (size_t i = from; i < from + n; ++i) e += double(s[i]) * double(s[i]);
        return e;
      };
      const size_t w = size_t(clip.sampleRate) / 500;
      double seam = std::sqrt((energy(0, w) + energy(s.size() - w, w)) / double(2 * w));
      double all = std::sqrt(energy(0, s.size()) / double(s.size()));
      EXPECT_GT(seam, 0.4 * all) << c.name << ": the loop dips where it joins";
    } else {
      EXPECT_LT(std::abs(int(s.back())), 330) << c.name;
    }
  }
}

}  // namespace

namespace {

// A sound device that only lists what it is asked to play.
struct ListeningDevice : eng::AudioDevice {
  std::vector<std::string> played, prepared;
  void Play(uint64_t, const eng::Clip& clip, float, bool) override { played.push_back(clip.name); }
  void Prepare(const eng::Clip& clip) override {
    EXPECT_FALSE(clip.samples.empty());
    prepared.push_back(clip.name);
  }
  void Stop(uint64_t) override {}
};

// A screen's music is made a step at a time after the screen asks for it, so that no frame
// stalls on it: the device's copy is made before it is ready, a source that plays it meanwhile
// is heard once it is ready, the dump lists it when it was asked to play, every later visit
// gets the same clip, and the samples are the menu music's.
TEST(Art, ScreenMusicIsMadeAStepAtATimeAndPlaysOnceReady) {
  eng::Engine engine(800, 1280, "", 1);
  ListeningDevice device;
  engine.audio = &device;
  eng::AudioSource* source = nullptr;
  engine.Register("screen", [&](eng::Scene& s) {
    source = &s.Create("music").Add<eng::AudioSource>();
    source->clip = art::ScreenMusic("testMusic", 2);
  });
  engine.LoadSceneNow("screen");
  ASSERT_FALSE(source->clip->ready);
  source->Play();
  engine.Frame(1.0 / 60, {});
  EXPECT_TRUE(device.played.empty()) << "nothing to play yet";
  ASSERT_EQ(engine.sounds().size(), 1u);
  EXPECT_EQ(engine.sounds()[0].clip, "testMusic");

  int steps = 0;
  while (engine.RunLater(0)) ++steps;
  EXPECT_GE(steps, 10) << "in small steps";
  ASSERT_TRUE(source->clip->ready);
  EXPECT_EQ(device.prepared, std::vector<std::string>{"testMusic"});
  EXPECT_TRUE(device.played.empty());
  engine.Frame(1.0 / 60, {});
  EXPECT_EQ(device.played, std::vector<std::string>{"testMusic"});
  EXPECT_EQ(art::ScreenMusic("testMusic", 2), source->clip) << "made once";
  EXPECT_EQ(source->clip->samples, art::MenuMusic("testMusic", 2)->samples);
  engine.audio = nullptr;
}

// The window's sound device opens after its first frame, when the screen's music may already
// play: music playing by then is heard once the device is there, music stopped by then is not,
// and the dump lists each when it was asked to play, device or not.
TEST(Art, MusicPlayingBeforeTheSoundDeviceIsHeardOnItOnceItOpens) {
  const struct {
    bool stopFirst;
    std::vector<std::string> heard;
  } cases[] = {{false, {"music"}}, {true, {}}};
  for (const auto& c : cases) {
    eng::Engine engine(800, 1280, "", 1);
    eng::AudioSource* source = nullptr;
    engine.Register("screen", [&](eng::Scene& s) {
      source = &s.Create("music").Add<eng::AudioSource>();
      auto clip = std::make_shared<eng::Clip>();
      clip->name = "music";
      clip->samples.assign(100, 0);
      source->clip = clip;
    });
    engine.LoadSceneNow("screen");
    source->Play();
    engine.Frame(1.0 / 60, {});
    if (c.stopFirst) source->Stop();
    ListeningDevice device;
    engine.audio = &device;
    engine.Frame(1.0 / 60, {});
    engine.Frame(1.0 / 60, {});
    EXPECT_EQ(device.played, c.heard) << c.stopFirst;
    ASSERT_EQ(engine.sounds().size(), 1u);
    EXPECT_EQ(engine.sounds()[0].clip, "music");
    engine.audio = nullptr;
  }
}

}  // namespace
