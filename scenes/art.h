// The game's look and sound: every picture, button style, label style and clip, made by code.
//
// One palette and one typeface for all screens: a deep navy backdrop with a warm light, board
// red and green, cream and gold. Pictures are painted at the pixel size they are shown at
// (eng::Picture), so captions, icons and circles stay round and crisp in whatever aspect the
// reference layout stretches a rectangle to. Full-screen pictures place their elements at
// reference positions mapped by (width ÷ 800, height ÷ 1280) and size them uniformly, and
// leave the rectangles where the screens put their buttons and fields clear.
//
// Every function returns a fresh asset whose `name` is the field name given (the name the
// dump reports); the defaults are the names the controllers use.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/assets.h"
#include "engine/math.h"
#include "scenes/paint.h"
#include "scripts/layout.h"
#include "scripts/texts.h"

namespace art {

// ---- Palette -----------------------------------------------------------------------------
namespace pal {
inline constexpr Color kNavyTop = Hex(0x13284f);
inline constexpr Color kNavyBottom = Hex(0x050b18);
inline constexpr Color kInk = Hex(0x0a0f1c);      // outlines and dark text
inline constexpr Color kCream = Hex(0xf7ecd3);
inline constexpr Color kGold = Hex(0xf2b544);
inline constexpr Color kGoldLight = Hex(0xffe39a);
inline constexpr Color kGoldDeep = Hex(0xa8671a);
inline constexpr Color kRed = Hex(0xd8262f);
inline constexpr Color kGreen = Hex(0x1f9a4e);
inline constexpr Color kBoardBlack = Hex(0x1a1a1c);
inline constexpr Color kBoardCream = Hex(0xeadbb4);
}  // namespace pal

// A picture from a painting function (called with a canvas of the shown size).
eng::PictureRef Picture(std::string name, std::function<void(Canvas&)> paint);

// ---- Colours the 3D scenes use -----------------------------------------------------------
inline constexpr uint32_t kSceneBackdrop = eng::Rgba(9, 19, 38);     // the game scenes' clear colour
inline constexpr uint32_t kScoreText = eng::Rgba(247, 236, 211);     // 3D score labels (cream)
inline constexpr uint32_t kScoreTextWaiting = eng::Rgba(112, 124, 146);  // the waiting side's score
inline constexpr uint32_t kDartFlights1 = eng::Rgba(216, 38, 47);    // player 1's flights (red)
inline constexpr uint32_t kDartFlights2 = eng::Rgba(242, 181, 68);   // player 2's or the bot's (gold)
// The names over the match screens' cards, in the sides' colours, light enough to read on the
// navy behind them (a contrast of at least 4.5 to 1).
inline constexpr uint32_t kSide1Text = eng::Rgba(255, 128, 128);
inline constexpr uint32_t kSide2Text = kDartFlights2;
// The widest a match screen's name is drawn, in reference units: its rectangle's width.
inline constexpr float kMatchNameWidth = 100;

// ---- Buttons -----------------------------------------------------------------------------
// A button's caption is part of its pictures; the pressed picture is darker and sits lower.
enum class Tone { Red, Green, Navy };
// `flushLeft`: the button runs off the left edge of the screen (square on the left).
eng::StyleRef CaptionButton(std::string name, std::string caption, Tone tone = Tone::Red,
                            bool flushLeft = false);

enum class Icon { SoundOn, SoundOff, Rate, MoreGames, Pause };
// A round button with an icon, centred in its rectangle whatever its aspect.
eng::StyleRef IconButton(std::string name, Icon icon, Tone tone = Tone::Green);

// Each screen's buttons, by the controllers' field names.
eng::StyleRef PlayButton(std::string name = "playBtn");          // welcome, runs off the left edge
eng::StyleRef VolumeButton(std::string name = "volBtn");         // sound is on: a speaker with waves
eng::StyleRef MuteButton(std::string name = "muteBtn");          // sound is off: a crossed speaker
eng::StyleRef RateButton(std::string name = "likeBtn");          // a star
eng::StyleRef MoreGamesButton(std::string name = "mgamesBtn");   // four tiles
eng::StyleRef PracticeButton(std::string name = "pracBtn");      // PRACTICE
eng::StyleRef TwoPlayersButton(std::string name = "pvpBtn");     // 2 PLAYERS
eng::StyleRef VsBotButton(std::string name = "pvbBtn");          // VS BOT
eng::StyleRef Game501Button(std::string name = "_501");          // 501
eng::StyleRef Game301Button(std::string name = "_301");          // 301
eng::StyleRef CricketButton(std::string name = "_cricket");      // CRICKET
eng::StyleRef SubmitButton(std::string name = "submitBtn");      // SUBMIT
eng::StyleRef RestartButton(std::string name = "restartBtn");    // result screen: RESTART
eng::StyleRef MenuButton(std::string name = "menuBtn");          // result screen: MENU
eng::StyleRef PauseButton(std::string name = "pauseBtn");        // round, two bars
eng::StyleRef ResumeButton(std::string name = "resumeBtn");      // pause overlay: RESUME
eng::StyleRef RestartOverlayButton(std::string name = "restartBtn");  // pause overlay: RESTART
eng::StyleRef MenuOverlayButton(std::string name = "menuBtn");   // pause overlay: MENU
eng::StyleRef YesButton(std::string name = "yesBtn");            // exit prompt: YES
eng::StyleRef NoButton(std::string name = "noBtn");              // exit prompt: NO

// ---- Full-screen pictures (0, 0, 800, 1280) ------------------------------------------------
// Welcome: the title "DARTS 3D" with a dartboard emblem; clear below y 560 and in the right
// column, where the play, sound, rate and more-games buttons go.
eng::PictureRef WelcomeBackground(std::string name = "background");
// Mode menu: "CHOOSE MODE" and an icon beside each of the three buttons.
eng::PictureRef ModeMenuBackground(std::string name = "background");
// Game selection: "CHOOSE GAME" and, beside each type's button (scripts/games.h), a
// medallion with the type's icon.
eng::PictureRef GameSelectBackground(std::string name = "background");
// The icons of the game types, painted in a medallion of radius r centred at p.
void Medallion501(Canvas& c, Vec2 p, float r);
void Medallion301(Canvas& c, Vec2 p, float r);
void MedallionCricket(Canvas& c, Vec2 p, float r);
// Loading: the board emblem in motion, a calm middle (y 520..780) for the "Loading" label,
// a throwing tip below.
eng::PictureRef LoadingPicture(std::string name = "_LoadImg");
// Name entry: "PLAYER 1" and "PLAYER 2" beside framed boxes under the two fields.
eng::PictureRef NamesBackground(std::string name = "background");

// Result screens; the restart (175, 400, 513, 136) and menu (175, 630, 513, 136) buttons are
// drawn on top.
eng::PictureRef GameWinPicture(std::string name = "gameWin");      // "YOU WIN!"
eng::PictureRef GameLosePicture(std::string name = "gameLose");    // "BOT WINS"
eng::PictureRef GameOverPicture(std::string name = "gameOver");    // "WELL DONE", "GAME SHOT"
// A trophy, and a calm plate under the winner's label at (160, 95, 100, 100).
eng::PictureRef PlayerWinPicture(std::string name = "playerWin");

// The exit prompt of the welcome screen: the screen dimmed, a panel "Leave the game?", room
// for the YES and NO buttons at kExitYes and kExitNo.
eng::PictureRef ExitPicture(std::string name = "picture");
// The pause overlay of every game: the game dimmed, a panel "PAUSED", room for the three
// buttons at kPauseResume, kPauseRestart and kPauseMenu.
eng::PictureRef PausePicture(std::string name = "picture");

// Where those overlays' buttons go, in reference units.
inline constexpr eng::Rect kExitYes = layout::exitPrompt::kYes;
inline constexpr eng::Rect kExitNo = layout::exitPrompt::kNo;
inline constexpr eng::Rect kPauseResume = layout::pause::kResume;
inline constexpr eng::Rect kPauseRestart = layout::pause::kRestart;
inline constexpr eng::Rect kPauseMenu = layout::pause::kMenu;

// ---- Small pictures ----------------------------------------------------------------------
// The practice game's player badge (126 × 125): a round player token; the inactive one is
// greyed and faded (for matches, beside the active one).
eng::PictureRef PlayerBadge(std::string name = "pActive", bool active = true, std::string label = texts::Of(texts::T::P1));

// A match's player box (126 × 125) for the player (or either of two players) or the bot, on
// turn or waiting: a card with a name plate along its top (the GUI writes the name over it)
// and a pill "YOUR TURN" / "THROWING" or "WAITING".
enum class Who { Player, Bot };
eng::PictureRef PlayerBox(std::string name, Who who, bool active);

// ---- Text styles -------------------------------------------------------------------------
// The winner's name on the result screen: big, light, centred (it overflows its narrow
// rectangle; the GUI draws the overflow).
eng::StyleRef PlayerNameStyle(std::string name = "playerName");
// "Loading..." on the loading picture.
eng::StyleRef LoadLabelStyle(std::string name = "loadLabel");
// A player's name over a match's player box, in the colour of that player's flights. The name's
// rectangle is not centred on its box in every match screen: `align` puts the text where it
// stands over the box.
eng::StyleRef MatchNameStyle(std::string name, uint32_t color, eng::Align align = eng::Align::Center);
// The two name fields: dark text on a light field (the field picture is the style's).
eng::StyleRef NameFieldStyle(std::string name = "textStyle");
// Below the board in every game: what a dart did (big, gold), the turn's total or a bust's
// score (smaller, cream), and the coach for a new player (cream).
eng::StyleRef CallStyle(std::string name = "callText", bool narrow = false);  // narrow: over the board
eng::StyleRef TurnStyle(std::string name = "turnText");
eng::StyleRef CoachStyle(std::string name = "coachText");
// A side's figures beside its box (small, cream), and the checkout hint under the callouts.
eng::StyleRef FiguresStyle(std::string name = "figuresText");
eng::StyleRef HintStyle(std::string name = "checkoutText");
// The result screen's card texts: what a row is (left), the values (centred, or right for the
// history), top-aligned so that the columns' lines meet.
eng::StyleRef CardRowsStyle(std::string name = "cardRows");
eng::StyleRef CardValuesStyle(std::string name = "cardValues", eng::Align align = eng::Align::Center);
// Behind a celebrated turn's total (layout::callouts::kBurst): a gold star burst in a soft glow,
// on a see-through ground, painted at `scale` pixels per reference unit.
eng::Image CelebrationBurst(Vec2 scale);
// A turn of 100 or more: its total, very big, gold.
eng::StyleRef CelebrateStyle(std::string name = "celebrateText");

// ---- Sounds (mono, 16-bit, 44100 Hz) ---------------------------------------------------------
eng::ClipRef HitSound(std::string name = "hitAudio");    // a dart thudding into sisal
eng::ClipRef WinSound(std::string name = "winAudio");    // a bright rising jingle
eng::ClipRef LoseSound(std::string name = "loseAudio");  // a falling motif
// What a resolved dart did, each its own short sound after the dart's thud: a single (one
// soft bell), a double (two rising), a treble (three bright), a bull (a deep bell under a high
// ping), a miss or the board's edge (a dull knock), a bust (a falling buzz); and the
// celebrations at a turn's end: 100 or more (a short brass fanfare) and 180 (a long one).
enum class Result { Single, Double, Treble, Bull, Miss, Bust, Ton, Max };
eng::ClipRef ResultSound(Result result, std::string name);
// A seamless loop of the menu music; `variant` 0..3 moves it to another key, so each menu
// screen may have its own colour.
eng::ClipRef MenuMusic(std::string name = "music", int variant = 0);
// The same music for a screen: one clip for every visit of the screen, made a step at a time
// in the frames after it is first asked for (Engine::Later), not ready until then; a source
// playing it starts once it is. Without an engine it is made at once.
eng::ClipRef ScreenMusic(std::string name = "music", int variant = 0);

// ---- The Cricket mark board ----------------------------------------------------------------
// The mark symbols for 0, 1, 2 and 3 or more marks (score0 ... score3).
eng::PictureRef MarkSymbol(std::string name, int marks);
// The panel the scene shows behind the mark board (layout::markBoard::kPanel): the targets
// over their columns and whose row is which, painted at `scale` pixels per reference unit.
struct MarkBoardRows {
  std::string label1, label2;
  Color color1, color2;
};
eng::Image MarkBoardPanel(Vec2 scale, const MarkBoardRows& rows);

}  // namespace art
