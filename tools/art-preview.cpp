// art-preview: paints every picture of the game as its screen shows it, at phone and tablet
// sizes, and writes the screens as PNG files to look at. Also prints how long each picture
// takes to paint.
//
//   art-preview [OUTDIR]     (default: art-preview/)
//
// Each screen is composed the way its GUI pass draws it: the full-screen picture stretched
// over the screen, then the buttons and fields at their reference rectangles mapped by
// (width ÷ 800, height ÷ 1280), each picture painted at the pixel size it is shown at.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scenes/art.h"
#include "scenes/paint.h"

#include <stb_image_write.h>

namespace {

struct Size {
  const char* name;
  int w, h;
};
// A tall phone (9:19.5), a common phone (9:16), a tablet (3:4).
constexpr Size kSizes[] = {{"1080x2400", 1080, 2400}, {"720x1280", 720, 1280}, {"1536x2048", 1536, 2048}};

// The slowest paint seen for one picture on one screen, and the size it happened at. The zero
// start lets the first measured paint replace it.
struct Timing {
  double worstMs = 0;
  std::string where;
};
// Keyed by "screen/picture", so a picture used on two screens has two entries while its paints at
// the different sizes share one. The map's ordering also sorts the table printed at the end.
std::map<std::string, Timing> timings;

// Set by the Screen constructor and read by PaintTimed to build its key. Screens must therefore be
// composed one after another: constructing a second one while the first is still drawing would
// file the first one's later paints under the second's name.
std::string screenName;

// Times the paint call alone; blending onto the canvas and PNG encoding stay outside the
// measurement.
eng::Image PaintTimed(const eng::PictureRef& p, int w, int h, const char* size) {
  auto t0 = std::chrono::steady_clock::now();
  eng::Image img = p->paint(w, h);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  Timing& t = timings[screenName + "/" + p->name];
  if (ms > t.worstMs) t = {ms, size};
  return img;
}

// A screen being composed: what the GUI would draw, in order.
class Screen {
 public:
  // The clear colour is packed with red in the lowest byte, then green, then blue: 0x332211 gives
  // red 0x11, green 0x22, blue 0x33. Its top byte is ignored and the canvas is filled opaque.
  Screen(const Size& size, uint32_t clear, std::string name) : size_(size), c_(size.w, size.h) {
    screenName = std::move(name);
    c_.Fill(art::Paint(art::Color{float(clear & 255) / 255.f, float((clear >> 8) & 255) / 255.f,
                                  float((clear >> 16) & 255) / 255.f, 1}));
  }
  // The two axes scale independently, so shapes stretch with the screen: at 1080x2400 the factors
  // are 1.35 and 1.875, and a square of reference units comes out taller than wide.
  float sx() const { return float(size_.w) / 800.f; }
  float sy() const { return float(size_.h) / 1280.f; }

  void Texture(eng::Rect r, const eng::PictureRef& p) {
    // Rounds the edges, not the size, so rectangles that share an edge meet without a gap or an
    // overlap. At 1080x2400, y 870 with height 125 runs from 1631.25 to 1865.625, thus rows 1631
    // to 1866: 235 pixels, although 234.375 alone would round to 234.
    int x0 = int(std::lround(r.x * sx())), y0 = int(std::lround(r.y * sy()));
    int x1 = int(std::lround((r.x + r.w) * sx())), y1 = int(std::lround((r.y + r.h) * sy()));
    Blit(PaintTimed(p, x1 - x0, y1 - y0, size_.name), x0, y0);
  }
  void Button(eng::Rect r, const eng::StyleRef& s, bool pressed = false) {
    // A style without a pressed picture shows its normal one.
    Texture(r, pressed && s->pressed ? s->pressed : s->normal);
  }
  // Text as the GUI's label would put it: the style's size in reference units, centred.
  void Label(eng::Rect r, const std::string& text, const eng::StyleRef& s) {
    if (s->normal) Texture(r, s->normal);
    art::Box box{r.x * sx(), r.y * sy(), r.w * sx(), r.h * sy()};
    art::TextLook look;
    // The smaller scale governs, so text keeps its proportions on a stretched screen: at 1080x2400
    // a font size of 50 gives 50 * 1.35 * 0.72 = 48.6 pixels.
    look.size = s->fontSize * std::min(sx(), sy()) * 0.72f;  // as the GUI sizes text
    look.color = {float(s->color & 255) / 255.f, float((s->color >> 8) & 255) / 255.f, float((s->color >> 16) & 255) / 255.f, 1};
    look.align = s->align == eng::Align::Left ? art::TextAlign::Left : art::TextAlign::Center;
    // Left-aligned text starts three tenths of the box's height in from its edge, 22.5 pixels for
    // a box 75 pixels high. The huge width leaves room for text longer than the rectangle.
    if (s->align == eng::Align::Left) box = {box.x + box.h * 0.3f, box.y, 10000, box.h};
    // Widens the box equally to both sides, so its centre stays put and even a rectangle 10 units
    // wide can carry a whole word.
    if (s->align == eng::Align::Center) box = {box.center().x - 5000, box.y, 10000, box.h};
    art::DrawText(c_, text, box, look);
  }
  // The canvas is left as it is, so a caller may go on drawing over it and save again under
  // another name.
  void Save(const std::filesystem::path& dir, const std::string& name) {
    std::filesystem::path file = dir / (name + "-" + size_.name + ".png");
    const eng::Image& img = c_.image();
    stbi_write_png(file.string().c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4);
    std::printf("wrote %s\n", file.string().c_str());
  }

 private:
  // Copies pixel for pixel without scaling, since the picture was painted at its shown size, and
  // skips whatever falls outside the canvas. Colours are blended with straight alpha: 200 at alpha
  // 128 over 100 gives about 150. The canvas's own alpha is not touched.
  void Blit(const eng::Image& img, int x0, int y0) {
    for (int y = 0; y < img.height; ++y) {
      int ty = y0 + y;
      if (ty < 0 || ty >= size_.h) continue;
      uint8_t* row = c_.Row(ty);
      for (int x = 0; x < img.width; ++x) {
        int tx = x0 + x;
        if (tx < 0 || tx >= size_.w) continue;
        const uint8_t* s = &img.rgba[(size_t(y) * img.width + x) * 4];
        uint8_t* d = row + size_t(tx) * 4;
        float a = float(s[3]) / 255.f;
        for (int i = 0; i < 3; ++i) d[i] = uint8_t(std::lround(float(d[i]) * (1 - a) + float(s[i]) * a));
      }
    }
  }
  Size size_;
  art::Canvas c_;
};

constexpr eng::Rect kFull{0, 0, 800, 1280};

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path dir = argc > 1 ? argv[1] : "art-preview";
  std::filesystem::create_directories(dir);

  // The pictures and styles are built once and shared by all sizes; only their painting is
  // repeated for each size.
  const auto welcome = art::WelcomeBackground(), mode = art::ModeMenuBackground(), select = art::GameSelectBackground();
  const auto loading = art::LoadingPicture(), names = art::NamesBackground();
  const auto play = art::PlayButton(), vol = art::VolumeButton(), mute = art::MuteButton(), rate = art::RateButton(),
             more = art::MoreGamesButton();
  const auto prac = art::PracticeButton(), pvp = art::TwoPlayersButton(), pvb = art::VsBotButton();
  const auto g501 = art::Game501Button(), g301 = art::Game301Button(), cricket = art::CricketButton();
  const auto submit = art::SubmitButton(), field = art::NameFieldStyle();
  const auto restart = art::RestartButton(), menu = art::MenuButton(), playerName = art::PlayerNameStyle();
  const auto pause = art::PauseButton(), resume = art::ResumeButton(), restart2 = art::RestartOverlayButton(),
             menu2 = art::MenuOverlayButton();
  const auto yes = art::YesButton(), no = art::NoButton();
  const auto badge = art::PlayerBadge("pActive", true, "P1"), badgeOff = art::PlayerBadge("pDactive", false, "P2");
  const auto loadLabel = art::LoadLabelStyle();
  const auto exitPic = art::ExitPicture(), pausePic = art::PausePicture();
  struct Result {
    const char* name;
    eng::PictureRef picture;
    // Null when the picture is shown without a text over it.
    const char* label;
  };
  const Result results[] = {{"win-gameWin", art::GameWinPicture(), nullptr},
                            {"win-gameLose", art::GameLosePicture(), nullptr},
                            {"win-gameOver", art::GameOverPicture(), nullptr},
                            {"win-playerWin", art::PlayerWinPicture(), "ALICE WIN"}};

  for (const Size& size : kSizes) {
    {
      Screen s(size, art::kSceneBackdrop, "welcome");
      s.Texture(kFull, welcome);
      s.Button({0, 870, 512, 136}, play);
      s.Button({645, 870, 125, 125}, vol);
      s.Button({645, 720, 125, 125}, rate);
      s.Button({645, 570, 125, 125}, more);
      s.Save(dir, "welcome");
    }
    {
      Screen s(size, art::kSceneBackdrop, "exit");  // the welcome GUI draws nothing while the prompt shows
      s.Texture(kFull, exitPic);
      s.Button(art::kExitYes, yes);
      s.Button(art::kExitNo, no, true);
      s.Save(dir, "welcome-exit");
    }
    {
      Screen s(size, art::kSceneBackdrop, "mainMenu");
      s.Texture(kFull, mode);
      s.Button({270, 300, 513, 136}, prac);
      s.Button({330, 595, 455, 136}, pvp, true);
      s.Button({290, 874, 495, 136}, pvb);
      s.Save(dir, "mainMenu");
    }
    // Both passes use the same screen name, so their paints share timing entries; the loading
    // picture goes on last, over the buttons.
    for (bool isLoading : {false, true}) {
      Screen s(size, art::kSceneBackdrop, "selectGame");
      s.Texture(kFull, select);
      s.Button({270, 300, 515, 136}, g501);
      s.Button({330, 595, 455, 136}, g301);
      s.Button({290, 874, 495, 136}, cricket);
      if (isLoading) {
        s.Texture(kFull, loading);
        s.Label({400, 550, 10, 200}, "Loading...", loadLabel);
      }
      s.Save(dir, isLoading ? "selectGame-loading" : "selectGame");
    }
    {
      Screen s(size, art::kSceneBackdrop, "getNames");
      s.Texture(kFull, names);
      s.Label({410, 445, 300, 75}, "ANN", field);
      s.Label({410, 730, 300, 75}, "Bob", field);
      s.Button({400, 1000, 356, 111}, submit);
      s.Save(dir, "getNames");
    }
    for (const Result& r : results) {
      Screen s(size, art::kSceneBackdrop, "win");
      s.Texture(kFull, r.picture);
      if (r.label) s.Label({160, 95, 100, 100}, r.label, playerName);
      s.Button({175, 400, 513, 136}, restart);
      s.Button({175, 630, 513, 136}, menu);
      s.Save(dir, r.name);
    }
    {
      Screen s(size, art::kSceneBackdrop, "game");  // a game: the 3D scene is behind
      s.Texture({640, 41, 126, 125}, badge);
      s.Texture({500, 41, 126, 125}, badgeOff);
      s.Button({685, 270, 60, 60}, pause);
      s.Save(dir, "practiceGame");
      // Continues on the canvas just saved, so the pause picture and its buttons lie over the
      // game's badges and pause button.
      s.Texture(kFull, pausePic);
      s.Button(art::kPauseResume, resume);
      s.Button(art::kPauseRestart, restart2);
      s.Button(art::kPauseMenu, menu2, true);
      s.Save(dir, "practiceGame-paused");
    }
    {
      // Every button, normal and pressed, mute included.
      Screen s(size, art::kSceneBackdrop, "sheet");
      const eng::StyleRef all[] = {play, prac, pvp, pvb, g501, g301, cricket, submit, restart, menu, resume, yes, no};
      // Thirteen rows, 84 units apart from 16, end at 1104, which clears the icon row at 1160.
      float y = 16;
      for (size_t i = 0; i < std::size(all); ++i) {
        s.Button({20, y, 360, 80}, all[i]);
        s.Button({420, y, 360, 80}, all[i], true);
        y += 84;
      }
      const eng::StyleRef icons[] = {vol, mute, rate, more, pause};
      for (size_t i = 0; i < std::size(icons); ++i) {
        // Steps of 150 put the fifth icon at 620 to 730, inside the 800 units of width.
        s.Button({20 + 150 * float(i), 1160, 110, 110}, icons[i]);
      }
      s.Save(dir, "buttons");
    }
  }

  std::printf("\nworst paint time per picture (ms, size):\n");
  for (const auto& [name, t] : timings) std::printf("  %-22s %7.2f  %s\n", name.c_str(), t.worstMs, t.where.c_str());
  return 0;
}
