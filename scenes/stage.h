// What every game scene shares: the camera, the light, the board with its 63 named region
// colliders, the dart templates, the turn markers and the pause overlay.
//
// The world: +z from the thrower toward the board, +y up, +x to the thrower's right.
//
// The aim geometry, the same in the practice game and in every match, so that a dart lands
// where the player sees it held. A player holds a dart on a plane in front of the board (z = -20
// in practice, z = -15 in the matches) and the fixed throw carries it to the board; what the
// player can learn is the gap on screen between the held tip and the landing point. Two
// things make that gap the same all over the board:
// - the flight comes back down to the height it left: gravity and the dart's mass are set so
//   that the fixed impulse (0, 30, 110) rises and falls over exactly the distance from the hold
//   plane to the board, in a third of a second, so the dart lands straight behind its tip;
// - the camera stands far back at the height of the bull, looking straight at it with a narrow
//   view, so that "straight behind" is also behind on screen: the hold plane is 1 % nearer
//   than the board, and a landing strays from the held tip by 1 % of its distance from the
//   bull, at most 3 reference pixels (2 mm of board) on the double ring.
// Each scene's board stands kHoldToBoard behind that scene's hold plane, and the camera
// kCameraToBoard in front of the board.
#pragma once

#include <array>
#include <functional>

#include "engine/engine.h"
#include "engine/text.h"
#include "scenes/art.h"
#include "scripts/controllers/matchFigures.h"
#include "scripts/controllers/pauseOverlay.h"

namespace game {

inline constexpr float kBoardScale = 75;  // world units per metre of the regulation board
inline constexpr float kDartScale = 75;   // darts to the same scale as the board
inline constexpr float kDartPointRadius = 0.05f;

inline constexpr float kPracticeHoldPlaneZ = -20;
inline constexpr float kMatchHoldPlaneZ = -15;
inline constexpr float kHoldToBoard = 20;       // hold plane to board face
inline constexpr float kCameraToBoard = 2000;   // camera to board face
inline constexpr float kFlightTime = 1.0f / 3;  // a thrown dart's time from the hand to the board

// The throw every game gives a dart (its z and y parts), and what makes it arrive on time.
inline constexpr float kThrowImpulseY = 30, kThrowImpulseZ = 110;
inline constexpr float kDartMass = kThrowImpulseZ * kFlightTime / (kHoldToBoard - kDartPointRadius);
// The fall that brings the dart back to its height at the board. Bullet integrates velocity
// first and then position, in steps of kPhysicsStep, which drops a body by g·step·t/2 more than
// the exact parabola; the step is counted in.
inline constexpr double kPhysicsStep = 1.0 / 240;
inline constexpr float kGravity = float(2.0 * (kThrowImpulseY / kDartMass) / (kFlightTime + kPhysicsStep));

// The view: on a portrait screen the board's double ring (340 mm) is 540 reference pixels wide,
// whatever the screen's height; kViewHalfWidth is the tangent of half the horizontal view.
inline constexpr float kBoardWorldPerPixel = kBoardScale * 0.340f / 540;
inline constexpr float kViewHalfWidth = 400 * kBoardWorldPerPixel / kCameraToBoard;
// World units per reference pixel at a distance from the camera (portrait screens).
inline constexpr float WorldPerReferencePixel(float distance) { return distance * kViewHalfWidth / 400; }

// The letter heights of the match scenes' 3D labels, in reference pixels.
inline constexpr float kMatchScoreHeight = 55;
inline constexpr float kBotTextHeight = 34;

// Where the board (with the camera and all the player sees) stands in the x01 scene against
// the bot, so that the bot's placement table's darts land where its rows aim. Found by
// tools/bot-fit, which throws every point of the table in the real scene; run it again after
// a change to the camera, the board, gravity or the dart.
inline constexpr eng::Vec2 kBotBoardShift{0.98f, -3.52f};
// The same for the Cricket scene against the bot and its own table (tools/bot-fit cricket).
inline constexpr eng::Vec2 kCricketBotBoardShift{2.72f, -0.38f};

struct Stage {
  eng::Object* controller = nullptr;  // the controller's object, tagged for the dart
  std::array<eng::Object*, 3> markers{};
  eng::Object* pausePopUp = nullptr;
  eng::Prefab dart;   // player 1's (and the practice) dart
  eng::Prefab dart2;  // player 2's or the bot's dart
  float holdPlaneZ = kMatchHoldPlaneZ;
  float boardZ = kMatchHoldPlaneZ + kHoldToBoard;
};

// Builds the shared part of a game scene whose darts are held on the plane z = holdPlaneZ;
// the controller's object is named and tagged. `shift` moves the board, the camera and
// everything seen with them sideways and up (never in depth): the player's screen and throws
// stay exactly those of an unshifted scene, while points given in world units (the bot's
// placements) meet the board elsewhere.
Stage BuildStage(eng::Scene& scene, const char* controllerName, const char* tag, eng::Vec2 shift = {0, 0},
                 float holdPlaneZ = kMatchHoldPlaneZ);

// Starts the part of a stage's making that does not depend on its scene (the board's picture
// at the size of the engine's screen, the colliders of the board's regions), a little a frame
// (Engine::Later), so that the first match does not wait for it. For the menus, while they
// show.
void PrepareStageAhead();

// A game's controller on the stage's object, given what every game takes from the stage: the
// dart templates, the markers, the pause button and the pause overlay that it drives.
template <class C>
C& AddController(Stage& stage) {
  auto& c = stage.controller->Add<C>();
  c.dart = stage.dart;
  c.dart2 = stage.dart2;
  c.t1 = stage.markers[0], c.t2 = stage.markers[1], c.t3 = stage.markers[2];
  c.pauseBtn = art::PauseButton();
  c.PausePopUp = stage.pausePopUp;
  stage.pausePopUp->Get<pauseOverlay>()->game = &c;
  return c;
}

// The player boxes of a match, lit and dimmed: the player's (or player 1's and 2's, which share
// them) and, against the bot, the bot's.
template <class C>
void AddPlayerBoxes(C& c) {
  c.pActive = art::PlayerBox("pActive", art::Who::Player, true);
  c.pDactive = art::PlayerBox("pDactive", art::Who::Player, false);
  if constexpr (requires { c.botActive; }) {
    c.botActive = art::PlayerBox("botActive", art::Who::Bot, true);
    c.botDactive = art::PlayerBox("botDactive", art::Who::Bot, false);
  }
}

// A picture on a quad that covers a rectangle of the reference layout, on the plane z =
// planeZ (in front of the board, behind the darts held at z = -15 and nearer). `paint` makes
// the picture at `scale` pixels per reference unit, for the screen's size and again when it
// changes.
eng::Object& AddScreenPanel(eng::Scene& scene, const char* name, eng::Rect rect, float planeZ,
                            std::function<eng::Image(eng::Vec2 scale)> paint);

// One more line of the x01 callouts under the board (the checkout hint), `height` reference
// units high, under those there already.
eng::UiText* AddCalloutLine(eng::Scene& scene, const char* name, float height, eng::StyleRef style);
// The figures of a game (scripts/controllers/matchFigures.h): each side's line under its box (side 2's
// rectangle empty in the practice game), and in x01 the checkout hint under the callouts.
matchFigures& AddFigures(eng::Scene& scene, eng::Rect side1, eng::Rect side2, bool checkout);
// The darts the side on turn still has to throw: those in hand, and the one held.
template <class C>
int DartsInHand() {
  return 3 - C::turn + (C::flag ? 1 : 0);
}

// Cricket: the callouts above the board (its foot has the mark board).
void CalloutsAboveBoard(eng::Scene& scene);

// A 3D text label held by a controller field, anchored to a point of the reference layout, its
// letters `letterPixels` reference pixels high.
eng::Object& AddScoreLabel(eng::Scene& scene, const char* field, eng::Vec2 referencePoint, float letterPixels);

}  // namespace game
