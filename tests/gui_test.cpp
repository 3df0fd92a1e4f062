// The GUI driven the way the engine drives it: the frame's events become the Input snapshot,
// then one GUI pass between Gui::BeginFrame and Gui::EndFrame. Events are in screen pixels
// from the top left, rectangles in reference units (800 × 1280).
#include <gtest/gtest.h>

#include <imgui.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/gui.h"

namespace {

using eng::Event;
using Kind = eng::Event::Kind;
using Frame = std::vector<Event>;

// The event helpers below build on this one. Whatever a kind has no use for keeps its default, so
// a pointer event carries an empty text and a typed text or key sits at 0,0.
Event Ev(Kind k, float x = 0, float y = 0, std::string text = "") {
  Event e;
  e.kind = k;
  e.x = x, e.y = y;
  e.text = std::move(text);
  return e;
}
Event Down(float x, float y) { return Ev(Kind::Down, x, y); }
Event Move(float x, float y) { return Ev(Kind::Move, x, y); }
Event Up(float x, float y) { return Ev(Kind::Up, x, y); }
Event Type(std::string s) { return Ev(Kind::Text, 0, 0, std::move(s)); }
// The key's name travels in the same text member that typed characters use; only the kind tells
// the two apart.
Event Press(std::string key) { return Ev(Kind::Key, 0, 0, std::move(key)); }

// One simulated window. The Input and the Gui live as long as the Screen, so a held finger or a
// focused field carries over from one Run to the next, while w and h may be changed between
// frames.
struct Screen {
  int w, h;
  eng::Input input;
  eng::Gui gui;
  Screen(int width, int height) : w(width), h(height) {}

  // One whole frame, in a fixed order: the Input snapshot is made before the GUI reads it, and the
  // scaling is set before the pass so that its rectangles are taken in reference units. After
  // EndFrame, drawn(), textures() and drawData() describe this frame.
  void Run(const Frame& events, const std::function<void(eng::Gui&)>& pass) {
    input.BeginFrame(events, h);
    gui.BeginFrame(w, h, 1.0 / 60, input);
    gui.ReferenceScaling(800, 1280);
    pass(gui);
    gui.EndFrame();
  }
  // The pixel centre of a rectangle in reference units.
  float X(float rx) const { return rx * float(w) / 800; }
  // The axes scale independently: at 1080 x 2400 a reference unit is 1.35 pixels wide but 1.875
  // high.
  float Y(float ry) const { return ry * float(h) / 1280; }
};

// The style holds a name and otherwise its defaults, so it brings no picture; the name is what the
// draw records report.
std::shared_ptr<eng::Style> MakeStyle(std::string name) {
  auto s = std::make_shared<eng::Style>();
  s->name = std::move(name);
  return s;
}

// Spans 685 to 745 across and 270 to 330 down, so 715,300 is its centre.
const eng::Rect kPause{685, 270, 60, 60};

// Runs the frames (and a few empty ones after them) with the pause button drawn every pass;
// returns how many passes reported a press.
int Presses(Screen& screen, const std::vector<Frame>& frames) {
  const eng::StyleRef style = MakeStyle("pauseBtn");
  int presses = 0;
  // Button's result adds 0 or 1, so a single pass can count one press at most.
  const auto pass = [&](eng::Gui& g) { presses += g.Button(kPause, style); };
  for (const Frame& f : frames) screen.Run(f, pass);
  // The empty passes catch a press that is reported later than its events, and would also expose
  // one reported twice.
  for (int i = 0; i < 4; ++i) screen.Run({}, pass);
  return presses;
}

struct ScreenSize {
  int w, h;
};

class GuiButtonOnScreen : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(GuiButtonOnScreen, ReferenceRectangleMapsToScreenPixels) {
  const ScreenSize size = GetParam();
  Screen probe(size.w, size.h);
  // The button's edges in pixels: 342.5 to 372.5 by 135 to 165 at 400 x 640, and 924.75 to 1005.75
  // by 506.25 to 618.75 at 1080 x 2400. The taps land one pixel inside or outside them; the
  // unscaled centre 715,300 misses on both screens.
  const float x0 = probe.X(kPause.x), x1 = probe.X(kPause.x + kPause.w);
  const float y0 = probe.Y(kPause.y), y1 = probe.Y(kPause.y + kPause.h);
  const struct {
    float x, y;
    int presses;
  } taps[] = {
      {x0 + 1, y0 + 1, 1}, {x1 - 1, y1 - 1, 1}, {(x0 + x1) / 2, (y0 + y1) / 2, 1},
      {x0 - 1, y0 + 1, 0}, {x1 + 1, y1 - 1, 0}, {x0 + 1, y0 - 1, 0},           {x1 - 1, y1 + 1, 0},
      // Where the button would be without the scaling.
      {kPause.x + 30, kPause.y + 30, 0},
  };
  for (const auto& t : taps) {
    // Each tap gets its own Screen, so no pointer state is left over from the tap before.
    Screen screen(size.w, size.h);
    EXPECT_EQ(Presses(screen, {{Down(t.x, t.y), Up(t.x, t.y)}}), t.presses)
        << size.w << "x" << size.h << " tap at " << t.x << "," << t.y;
  }
}

// The first size halves both axes alike; the second stretches them by different factors, which
// would show up a mix-up of the two.
INSTANTIATE_TEST_SUITE_P(Phones, GuiButtonOnScreen, ::testing::Values(ScreenSize{400, 640}, ScreenSize{1080, 2400}));

TEST(GuiButton, OnePressPerTapThatStartsAndEndsOnIt) {
  Screen probe(1080, 2400);
  const float ix = probe.X(715), iy = probe.Y(300);  // inside
  const float ox = probe.X(600), oy = probe.Y(300);  // outside
  // The press is decided at the release and needs both ends of the touch on the button. Two taps
  // within one frame come to one press, even with the empty passes after them, while taps in
  // separate frames each count.
  const struct {
    const char* name;
    std::vector<Frame> frames;
    int presses;
  } cases[] = {
      {"down and up in one frame", {{Down(ix, iy), Up(ix, iy)}}, 1},
      {"down and up in separate frames", {{Down(ix, iy)}, {}, {Up(ix, iy)}}, 1},
      {"held without release", {{Down(ix, iy)}, {}, {}}, 0},
      {"drag from outside ending inside", {{Down(ox, oy)}, {Move(ix, iy)}, {Up(ix, iy)}}, 0},
      {"drag from inside ending outside", {{Down(ix, iy)}, {Move(ox, oy)}, {Up(ox, oy)}}, 0},
      {"taps in consecutive frames", {{Down(ix, iy), Up(ix, iy)}, {Down(ix, iy), Up(ix, iy)}}, 2},
      {"two taps in one frame", {{Down(ix, iy), Up(ix, iy), Down(ix, iy), Up(ix, iy)}}, 1},
      {"tap outside then tap inside", {{Down(ox, oy), Up(ox, oy)}, {Down(ix, iy), Up(ix, iy)}}, 1},
  };
  for (const auto& c : cases) {
    Screen screen(1080, 2400);
    EXPECT_EQ(Presses(screen, c.frames), c.presses) << c.name;
  }
}

TEST(GuiButton, TapInTheFirstFrameAfterTheScreenGrows) {
  Screen screen(400, 640);
  // A frame at the old size comes first, so the GUI has already worked with 400 x 640 when the
  // screen changes.
  EXPECT_EQ(Presses(screen, {{}}), 0);
  screen.w = 1080, screen.h = 2400;  // the button now lies beyond the old screen's edge
  // The tap falls at 965.25,562.5, past the old width of 400. It counts only if the new size
  // applies in the very frame that brings the tap.
  const float x = screen.X(715), y = screen.Y(300);
  EXPECT_EQ(Presses(screen, {{Down(x, y), Up(x, y)}}), 1);
}

TEST(GuiButton, PressedPictureWhileHeld) {
  Screen screen(800, 1280);
  auto normal = std::make_shared<eng::Picture>(), pressed = std::make_shared<eng::Picture>();
  auto style = std::make_shared<eng::Style>();
  style->normal = normal, style->pressed = pressed;
  // Runs one frame and returns the picture the button drew. The button is the only thing in the
  // pass, so its picture is entry 0, and the checks compare pointers rather than contents.
  const auto shown = [&](const Frame& f) {
    screen.Run(f, [&](eng::Gui& g) { g.Button(kPause, style); });
    return screen.gui.textures().at(0).picture;
  };
  EXPECT_EQ(shown({}), normal);
  // At 800 x 1280 pixels equal reference units: 700,280 lies on the button, 600,280 to the left of
  // it.
  EXPECT_EQ(shown({Down(700, 280)}), pressed);
  shown({Move(600, 280)});                     // the frame's last move reaches the GUI a frame later
  EXPECT_EQ(shown({}), normal);                // slid off: not pressed looking
  EXPECT_EQ(shown({Up(600, 280)}), normal);
}

TEST(GuiRecords, DrawnInOrderWithTexturesAtTheirPixelSize) {
  Screen screen(1080, 2400);
  auto bg = std::make_shared<eng::Picture>();
  bg->name = "background";
  auto boxStyle = std::make_shared<eng::Style>();
  boxStyle->name = "textStyle";
  boxStyle->normal = bg;
  screen.Run({}, [&](eng::Gui& g) {
    g.Texture({0, 0, 800, 1280}, bg);
    // A missing picture is still recorded, with an empty name, but adds no entry to textures().
    g.Texture({0, 0, 10, 10}, nullptr);
    g.Label({400, 550, 10, 200}, "Loading...", MakeStyle("loadLabel"));
    g.Button(kPause, MakeStyle("pauseBtn"));
    g.TextField({410, 445, 300, 75}, "Ann", 5, boxStyle);
  });
  const auto& d = screen.gui.drawn();
  ASSERT_EQ(d.size(), 5u);
  // For a texture the style column holds the picture's name; for the other kinds it is the style's
  // name.
  const struct {
    const char* kind;
    eng::Rect rect;
    const char* style;
    const char* text;
  } want[] = {{"texture", {0, 0, 800, 1280}, "background", ""},
              {"texture", {0, 0, 10, 10}, "", ""},
              {"label", {400, 550, 10, 200}, "loadLabel", "Loading..."},
              {"button", kPause, "pauseBtn", ""},
              {"textfield", {410, 445, 300, 75}, "textStyle", "Ann"}};
  for (size_t i = 0; i < d.size(); ++i) {
    EXPECT_EQ(d[i].kind, want[i].kind) << i;
    EXPECT_EQ(d[i].style, want[i].style) << i;
    EXPECT_EQ(d[i].text, want[i].text) << i;
    EXPECT_FLOAT_EQ(d[i].rect.x, want[i].rect.x) << i;
    EXPECT_FLOAT_EQ(d[i].rect.w, want[i].rect.w) << i;
    EXPECT_FLOAT_EQ(d[i].rect.h, want[i].rect.h) << i;
  }
  // The background at full screen and again behind the field (300 × 75 → 405 × 140.625).
  const auto& t = screen.gui.textures();
  // Only the two uses of the background count: the null picture, the label and the button have no
  // picture to draw.
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].width, 1080);
  EXPECT_EQ(t[0].height, 2400);
  EXPECT_EQ(t[1].width, 405);
  // 75 x 1.875 is 140.625, rounded to the nearest whole pixel.
  EXPECT_EQ(t[1].height, 141);
  // The draw data refers to them by index + 1, and to the font atlas (the label) by 0.
  std::vector<intptr_t> ids;
  const ImDrawData* dd = screen.gui.drawData();
  ASSERT_NE(dd, nullptr);
  // Commands without elements draw nothing, so their texture ids are left out.
  for (int n = 0; n < dd->CmdListsCount; ++n)
    for (const ImDrawCmd& cmd : dd->CmdLists[n]->CmdBuffer)
      if (cmd.ElemCount > 0) ids.push_back(reinterpret_cast<intptr_t>(cmd.TextureId));
  EXPECT_NE(std::find(ids.begin(), ids.end(), 0), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), 1), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), 2), ids.end());
}

TEST(GuiLabel, NarrowRectangleStillShowsTheWholeTextCentred) {
  Screen screen(800, 1280);
  auto style = MakeStyle("loadLabel");
  style->align = eng::Align::Center;
  screen.Run({}, [&](eng::Gui& g) { g.Label({400, 550, 10, 200}, "Loading...", style); });
  const ImDrawData* dd = screen.gui.drawData();
  ASSERT_NE(dd, nullptr);
  // The bounds start inverted so that the first vertex sets both. The label is all that is drawn,
  // so they end up around its text.
  float minX = 1e9f, maxX = -1e9f;
  for (int n = 0; n < dd->CmdListsCount; ++n)
    for (const ImDrawVert& v : dd->CmdLists[n]->VtxBuffer) minX = std::min(minX, v.pos.x), maxX = std::max(maxX, v.pos.x);
  EXPECT_GT(maxX - minX, 100);  // ten letters at 32 px, far wider than the rectangle
  // The rectangle runs from 400 to 410, so the text must spread evenly about 405.
  EXPECT_NEAR((minX + maxX) / 2, 405, 4);
}

// A text field the way the name entry uses it: the returned text is kept and given back.
struct Field {
  Screen screen{1080, 2400};
  eng::Rect rect{410, 445, 300, 75};
  eng::StyleRef style = MakeStyle("textStyle");
  std::string text;
  int maxChars = 5;

  void Run(const Frame& events) {
    // The result replaces the text on every frame, so an edit lasts only because it is handed back
    // in the next pass.
    screen.Run(events, [&](eng::Gui& g) { text = g.TextField(rect, text, maxChars, style); });
  }
  // A tap on the right part of the field (after the text) gives it the keyboard.
  void Focus() {
    const float x = screen.X(rect.x + rect.w - 10), y = screen.Y(rect.y + rect.h / 2);
    Run({Down(x, y), Up(x, y)});
    // A second, empty pass follows the tap before a test types or asks for the focus.
    Run({});
  }
};

TEST(GuiTextField, KeepsAtMostFiveWholeCharacters) {
  const struct {
    const char* prefill;
    // The limit counts characters, not bytes: five emoji take 20 bytes in UTF-8 and still fit.
    // After "ab" there is room for three more, so "é😀xyz" adds é, 😀 and x. The newline and the tab
    // are dropped without using up room.
    std::vector<std::string> typed;  // one entry per frame
    const char* want;
  } cases[] = {
      {"", {"a", "b", "c", "d", "e", "f"}, "abcde"},
      {"", {"abcdefgh"}, "abcde"},
      {"", {"é", "é", "é", "é", "é", "é"}, "ééééé"},
      {"", {"ßßßßßß"}, "ßßßßß"},
      {"", {"Привет"}, "Приве"},
      {"", {"😀", "😀", "😀", "😀", "😀", "😀"}, "😀😀😀😀😀"},
      {"", {"𝒜𝒜𝒜𝒜𝒜𝒜𝒜"}, "𝒜𝒜𝒜𝒜𝒜"},
      {"ab", {"é😀xyz"}, "abé😀x"},
      {"Ann", {"\n\t", "x"}, "Annx"},
      {"abcde", {"f"}, "abcde"},
      // A longer stored text stays as it is; nothing more can be typed.
      {"abcdefg", {"h"}, "abcdefg"},
  };
  for (const auto& c : cases) {
    Field f;
    f.text = c.prefill;
    f.Focus();
    ASSERT_TRUE(f.screen.gui.wantsText()) << c.want;
    for (const std::string& t : c.typed) f.Run({Type(t)});
    // One more empty frame lets the last typed text take effect before the check.
    f.Run({});
    EXPECT_EQ(f.text, c.want) << "prefill \"" << c.prefill << "\"";
  }
}

TEST(GuiTextField, EditingKeysMoveAndDeleteWholeCharacters) {
  Field f;
  f.text = "😀ab";
  f.Focus();
  f.Run({Type("c")});
  EXPECT_EQ(f.text, "😀abc");
  // From "😀abc" these remove c and then b; the empty frame after them lets both keys be handled.
  f.Run({Press("backspace"), Press("backspace")});  // two in one frame: both count
  f.Run({});
  EXPECT_EQ(f.text, "😀a");
  f.Run({Press("home")});
  f.Run({Type("x")});
  EXPECT_EQ(f.text, "x😀a");
  // The caret stands just after the typed x, so delete takes the whole emoji behind it, not one of
  // its bytes.
  f.Run({Press("delete")});
  f.Run({});
  EXPECT_EQ(f.text, "xa");
  f.Run({Press("end")});
  // From the end of "xa" one step left puts the caret between x and a, where the Ω goes in.
  f.Run({Press("left")});
  f.Run({Type("Ω")});
  EXPECT_EQ(f.text, "xΩa");
  // Return ends the editing, so the z typed next reaches no field.
  f.Run({Press("return")});
  f.Run({Type("z")});
  EXPECT_FALSE(f.screen.gui.wantsText());
  EXPECT_EQ(f.text, "xΩa");
}

// The keys and text of one frame apply in that frame, in the order they came, before anything
// typed in a later frame.
TEST(GuiTextField, AFramesTypingAppliesInThatFrameInOrder) {
  const Frame eightBackspaces(8, Press("backspace"));
  const struct {
    const char* prefill;
    std::vector<Frame> frames;
    const char* want;
    bool focused;
  } cases[] = {
      {"Bobby", {eightBackspaces, {}, {}, {}, {}, {}, {Type("Zed")}}, "Zed", true},
      {"", {{Type("ab"), Press("left"), Type("x"), Press("end"), Type("y")}}, "axby", true},
      {"Ann", {{Press("home"), Press("delete"), Type("E"), Press("right"), Press("right"), Press("backspace")}}, "En", true},
      {"", {{Type("ab"), Press("return"), Type("c")}, {Type("d")}}, "ab", false},
      // A tap elsewhere after the typing of its frame takes the keyboard once the typing is in.
      {"", {{Type("Annab"), Press("backspace"), Down(1, 1), Up(1, 1)}, {}, {}}, "Anna", false},
  };
  for (const auto& c : cases) {
    Field f;
    f.text = c.prefill;
    f.Focus();
    for (const Frame& frame : c.frames) f.Run(frame);
    EXPECT_EQ(f.text, c.want) << "prefill \"" << c.prefill << "\"";
    EXPECT_EQ(f.screen.gui.wantsText(), c.focused) << c.want;
  }
  // Applied in the frame itself, not spread over the next ones.
  Field f;
  f.text = "Bobby";
  f.Focus();
  f.Run(eightBackspaces);
  EXPECT_EQ(f.text, "");
}

TEST(GuiTextField, TypingOnlyReachesAFocusedField) {
  Field f;
  f.text = "Bob";
  // No tap has come first, so both the text and the backspace are ignored.
  f.Run({Type("xyz"), Press("backspace")});
  f.Run({});
  EXPECT_FALSE(f.screen.gui.wantsText());
  EXPECT_EQ(f.text, "Bob");

  f.Focus();
  EXPECT_TRUE(f.screen.gui.wantsText());
  // A tap elsewhere takes the keyboard away again.
  f.Run({Down(20, 20), Up(20, 20)});
  f.Run({});
  EXPECT_FALSE(f.screen.gui.wantsText());
  f.Run({Type("q")});
  EXPECT_EQ(f.text, "Bob");
  // The field is the last thing drawn, so its record shows that the picture on screen, too, kept
  // the old text.
  EXPECT_EQ(f.screen.gui.drawn().back().text, "Bob");
}

TEST(GuiTextField, TypedTextGoesToTheTappedFieldOnly) {
  Screen screen(400, 640);
  // Both fields share one style object, so they must be told apart by something other than their
  // style.
  const eng::StyleRef style = MakeStyle("textStyle");
  std::string p1 = "Ann", p2 = "Bob";
  const eng::Rect r1{410, 445, 300, 75}, r2{410, 730, 300, 75};
  const auto pass = [&](eng::Gui& g) {
    p1 = g.TextField(r1, p1, 5, style);
    p2 = g.TextField(r2, p2, 5, style);
  };
  // The tap is at 350,380 pixels, inside the second field, which spans 365 to 402.5 down; the
  // first ends at 260.
  const float x = screen.X(700), y2 = screen.Y(r2.y + 30);
  screen.Run({Down(x, y2), Up(x, y2)}, pass);
  screen.Run({}, pass);
  screen.Run({Type("by")}, pass);
  EXPECT_EQ(p1, "Ann");
  // "Bob" and "by" make exactly five characters, so nothing is cut off.
  EXPECT_EQ(p2, "Bobby");
}

}  // namespace
