/*
 * Paints the interface's pictures from vector shapes and text, and synthesises its sounds from
 * sine tones. Each picture function hands a drawing closure to Make, which wraps it in a picture
 * whose paint callback runs it on a canvas of whatever size is asked for. Drawing code therefore
 * works in fractions of the canvas or scales from a 1280-unit-high layout. Buttons pair two such
 * pictures, normal and pressed, in one style, while labels and fields are styles without pictures.
 * Sounds all go through Tone, which fills a clip with samples straight away.
 */
#include "scenes/look.h"

#include <cmath>

#include "scenes/paint.h"

namespace look {

namespace {
using art::Box;
using art::Canvas;
using art::Color;
using art::Hex;
using art::Paint;
using art::Path;

const Color kInk = Hex(0x10201c), kGreen = Hex(0x1f6f4a), kRed = Hex(0xc8322e), kCream = Hex(0xf4ead2),
            kGold = Hex(0xe8b64c);

// Nothing is drawn here: `draw` is stored in the picture and runs when `paint` is called, after
// the calling function has returned. Closures passed in must therefore capture by value, as a
// reference to a caller's parameter would dangle.
eng::PictureRef Make(std::string name, std::function<void(Canvas&)> draw) {
  auto p = std::make_shared<eng::Picture>();
  p->name = std::move(name);
  p->paint = [draw](int w, int h) {
    Canvas c(w, h);
    draw(c);
    return c.Release();
  };
  return p;
}

eng::StyleRef StyleOf(const std::string& name, eng::PictureRef normal, eng::PictureRef pressed) {
  auto s = std::make_shared<eng::Style>();
  s->name = name;
  s->normal = std::move(normal);
  s->pressed = std::move(pressed);
  return s;
}

// Both states share the same geometry and differ only in the gradient, so the button does not
// shift when pressed. Sizes follow the canvas, and the shadow goes first so that the face covers
// its middle.
void ButtonFace(Canvas& c, const std::string& caption, bool pressed) {
  const Box b = c.bounds().Inset(c.bounds().minSide() * 0.06f);
  const float r = b.minSide() * 0.35f;
  c.Shadow(b, r, {0, b.h * 0.06f}, b.h * 0.08f, Hex(0, 0.5f));
  const Color top = pressed ? Hex(0xa02622) : kRed, bottom = pressed ? Hex(0x6e1512) : Hex(0x8e1d1a);
  c.Fill(Path().RoundRect(b, r), Paint::Vertical(b.y, top, b.bottom(), bottom));
  c.Stroke(Path().RoundRect(b, r), std::max(2.0f, b.h * 0.04f), kGold);
  art::TextLook t;
  t.fill = 0.42f;
  t.color = kCream;
  t.shadow = Hex(0, 0.45f);
  t.shadowOffset = {0, b.h * 0.03f};
  art::DrawText(c, caption, b.Inset(b.w * 0.08f, 0), t);
}
}  // namespace

eng::PictureRef Screen(const std::string& name, const std::string& title) {
  return Make(name, [title](Canvas& c) {
    c.Fill(Paint::Vertical(0, Hex(0x173a2e), float(c.height()), Hex(0x0b1512)));
    // Scale from layout units to pixels: on a canvas 1920 high sy is 1.5, so the title's box
    // starts at 135 and is 210 tall.
    const float sy = float(c.height()) / 1280.f;
    art::TextLook t;
    t.color = kCream;
    t.fill = 0.6f;
    art::DrawText(c, title, {0, 90 * sy, float(c.width()), 140 * sy}, t);
  });
}

eng::StyleRef Button(const std::string& name, const std::string& caption) {
  return StyleOf(name, Make(name, [caption](Canvas& c) { ButtonFace(c, caption, false); }),
                 Make(name + ".pressed", [caption](Canvas& c) { ButtonFace(c, caption, true); }));
}

// Everything is measured from the centre in fractions of the shorter side, so the icon stays round
// and undistorted on a canvas that is not square. The same closure serves both states, and only
// the disc's colour changes.
eng::StyleRef IconButton(const std::string& name, Icon icon) {
  auto draw = [icon](Canvas& c, bool pressed) {
    const float s = c.bounds().minSide();
    const eng::Vec2 m = c.bounds().center();
    c.Fill(Path().Circle(m, s * 0.46f), pressed ? Hex(0x6e1512) : kRed);
    c.Stroke(Path().Circle(m, s * 0.46f), s * 0.05f, kGold);
    switch (icon) {
      case Icon::Pause:
        c.Fill(Path().RoundRect(Box::Centered({m.x - s * 0.1f, m.y}, s * 0.1f, s * 0.4f), s * 0.03f), kCream);
        c.Fill(Path().RoundRect(Box::Centered({m.x + s * 0.1f, m.y}, s * 0.1f, s * 0.4f), s * 0.03f), kCream);
        break;
      case Icon::Rate: c.Fill(Path().Star(m, s * 0.3f, s * 0.13f, 5), kCream); break;
      case Icon::MoreGames:
        // The low bit of i picks the column and the high bit the row: i = 2 gives x - 0.12s, y +
        // 0.12s. Centres lie 0.24s apart and squares are 0.19s wide, which leaves a gap of 0.05s.
        for (int i = 0; i < 4; ++i)
          c.Fill(Path().RoundRect(Box::Centered({m.x + (i % 2 ? 1 : -1) * s * 0.12f, m.y + (i / 2 ? 1 : -1) * s * 0.12f},
                                                s * 0.19f, s * 0.19f),
                                  s * 0.04f),
                 kCream);
        break;
      case Icon::SoundOn:
      case Icon::SoundOff: {
        // The speaker's outline, listed in order around its edge; reordering the points would make
        // the polygon cross itself.
        const eng::Vec2 pts[] = {{m.x - s * 0.22f, m.y - s * 0.08f}, {m.x - s * 0.1f, m.y - s * 0.08f},
                                 {m.x + s * 0.04f, m.y - s * 0.2f},  {m.x + s * 0.04f, m.y + s * 0.2f},
                                 {m.x - s * 0.1f, m.y + s * 0.08f},  {m.x - s * 0.22f, m.y + s * 0.08f}};
        c.Fill(Path().Polygon(pts), kCream);
        if (icon == Icon::SoundOn) {
          c.Fill(Path().Line({m.x + s * 0.12f, m.y - s * 0.1f}, {m.x + s * 0.12f, m.y + s * 0.1f}, s * 0.04f), kCream);
          c.Fill(Path().Line({m.x + s * 0.2f, m.y - s * 0.17f}, {m.x + s * 0.2f, m.y + s * 0.17f}, s * 0.04f), kCream);
        } else {
          c.Fill(Path().Line({m.x + s * 0.1f, m.y - s * 0.1f}, {m.x + s * 0.26f, m.y + s * 0.1f}, s * 0.05f), kCream);
          c.Fill(Path().Line({m.x + s * 0.26f, m.y - s * 0.1f}, {m.x + s * 0.1f, m.y + s * 0.1f}, s * 0.05f), kCream);
        }
        break;
      }
    }
  };
  // Each picture's closure keeps its own copy of `draw`, and with it the icon, so neither depends
  // on this call's locals.
  return StyleOf(name, Make(name, [draw](Canvas& c) { draw(c, false); }),
                 Make(name + ".pressed", [draw](Canvas& c) { draw(c, true); }));
}

eng::PictureRef PlayerBadge(const std::string& name, bool active) {
  return Make(name, [active](Canvas& c) {
    const float s = c.bounds().minSide();
    const eng::Vec2 m = c.bounds().center();
    c.Fill(Path().Circle(m, s * 0.45f), active ? kGreen : Hex(0x33413c));
    c.Stroke(Path().Circle(m, s * 0.45f), s * 0.05f, active ? kGold : Hex(0x6b7772));
    c.Fill(Path().Circle({m.x, m.y - s * 0.12f}, s * 0.12f), kCream);
    c.Fill(Path().Ellipse({m.x, m.y + s * 0.17f}, s * 0.22f, s * 0.13f), kCream);
  });
}

eng::StyleRef LabelStyle(const std::string& name, float size, uint32_t color, eng::Align align) {
  auto s = std::make_shared<eng::Style>();
  s->name = name;
  s->fontSize = size;
  s->color = color;
  s->align = align;
  return s;
}

eng::StyleRef FieldStyle(const std::string& name) {
  auto s = std::make_shared<eng::Style>();
  s->name = name;
  s->fontSize = 44;
  s->color = eng::Rgba(16, 32, 28);
  return s;
}

eng::PictureRef PausePicture() {
  return Make("PausePopUp", [](Canvas& c) {
    c.Fill(Hex(0, 0.6f));
    const float sy = float(c.height()) / 1280.f;
    art::TextLook t;
    t.color = kCream;
    art::DrawText(c, "PAUSED", {0, 250 * sy, float(c.width()), 120 * sy}, t);
  });
}

eng::PictureRef ExitPicture() {
  return Make("ExitPopup", [](Canvas& c) {
    c.Fill(Hex(0x0b1512, 0.92f));
    const float sy = float(c.height()) / 1280.f;
    art::TextLook t;
    t.color = kCream;
    art::DrawText(c, "LEAVE THE GAME?", {40, 480 * sy, float(c.width()) - 80, 110 * sy}, t);
  });
}

eng::PictureRef NamesPicture() {
  return Make("background", [](Canvas& c) {
    c.Fill(Paint::Vertical(0, Hex(0x173a2e), float(c.height()), Hex(0x0b1512)));
    // The layout here is 800 by 1280 units, and each axis has its own scale, so positions keep
    // their share of the screen at other proportions.
    const float sx = float(c.width()) / 800.f, sy = float(c.height()) / 1280.f;
    art::TextLook t;
    t.color = kCream;
    art::DrawText(c, "PLAYER 1", {410 * sx, 370 * sy, 300 * sx, 60 * sy}, t);
    art::DrawText(c, "PLAYER 2", {410 * sx, 655 * sy, 300 * sx, 60 * sy}, t);
    // Each plate reaches 5 units above and to the left of its nominal corner: the one for 445
    // covers 440 to 525 vertically.
    for (float y : {445.f, 730.f})
      c.Fill(Path().RoundRect({405 * sx, (y - 5) * sy, 310 * sx, 85 * sy}, 12 * sy), kCream);
  });
}

namespace {
// Plays the notes one after another, each `noteLen` seconds long, cut to a whole number of
// samples. `gain` must stay within 0 to 1, since the peak is gain * 32767 and a larger value could
// overflow the 16-bit sample.
eng::ClipRef Tone(std::string name, std::initializer_list<float> notes, float noteLen, float gain) {
  auto clip = std::make_shared<eng::Clip>();
  clip->name = std::move(name);
  const int rate = clip->sampleRate, per = int(noteLen * float(rate));
  for (float f : notes)
    for (int i = 0; i < per; ++i) {
      // Time restarts at zero for each note, so every note begins at zero phase with its own
      // envelope.
      const float t = float(i) / float(rate);
      // The ramp over the first 200 samples avoids a click at the start. The decay depends on t /
      // noteLen, so notes of any length fade to about 5% (exp(-3)) by their end.
      const float env = std::min(1.0f, float(i) / 200.f) * std::exp(-3.0f * t / noteLen);
      clip->samples.push_back(int16_t(gain * 32767.f * env * std::sin(6.2831853f * f * t)));
    }
  return clip;
}
}  // namespace

eng::ClipRef HitSound() {
  // Built on the first call and shared by all later ones, so the samples are computed once.
  static const eng::ClipRef c = Tone("hitAudio", {140}, 0.12f, 0.8f);
  return c;
}
eng::ClipRef WinSound() {
  static const eng::ClipRef c = Tone("winAudio", {523, 659, 784, 1047}, 0.18f, 0.5f);
  return c;
}
eng::ClipRef LoseSound() {
  static const eng::ClipRef c = Tone("loseAudio", {392, 330, 262}, 0.3f, 0.5f);
  return c;
}
eng::ClipRef Music(const std::string& name) {
  // Unlike the effects above, this is synthesised again on every call because the name varies; a
  // caller wanting one shared clip has to keep the result. Eight notes of half a second make a
  // phrase of about four seconds.
  auto c = Tone(name, {262, 330, 392, 330, 294, 349, 440, 349}, 0.5f, 0.2f);
  return c;
}

}  // namespace look
