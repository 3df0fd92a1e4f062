// What every game scene shares: the camera, the light, the board with its 63 named region
// colliders, the dart templates, the turn markers and the pause overlay.
//
// The world: +z from the thrower toward the board, +y up, +x to the thrower's right. The board
// face stands at z = kBoardZ, regulation proportions scaled by kBoardScale; players hold their
// darts on the plane z = -20 (practice) or z = -15 (matches), and the dart's mass makes the
// fixed throw impulse carry it to the board in about a third of a second.
#pragma once

#include <array>
#include <functional>

#include "engine/engine.h"
#include "scenes/art.h"
#include "scripts/pauseOverlay.h"

namespace game {

inline constexpr float kBoardZ = -8;
inline constexpr float kBoardScale = 75;      // world units per metre of the regulation board
inline constexpr float kDartScale = 75;      // darts to the same scale as the board
inline constexpr float kDartMass = 3;
inline constexpr float kDartPointRadius = 0.05f;

// The heights of the match scenes' 3D labels, in world units.
inline constexpr float kMatchScoreHeight = 2.1f;
inline constexpr float kBotTextHeight = 1.3f;

// Where the board (with the camera and all the player sees) stands in the x01 scene against
// the bot, so that the bot's placement table's darts land where its rows aim. Found by
// tools/bot-fit, which throws every point of the table in the real scene; run it again after
// a change to the camera, the board, gravity or the dart.
inline constexpr eng::Vec2 kBotBoardShift{1.00f, -4.14f};
// The same for the Cricket scene against the bot and its own table (tools/bot-fit cricket).
inline constexpr eng::Vec2 kCricketBotBoardShift{2.72f, -0.86f};

struct Stage {
  eng::Object* controller = nullptr;  // the controller's object, tagged for the dart
  std::array<eng::Object*, 3> markers{};
  eng::Object* pausePopUp = nullptr;
  eng::Prefab dart;   // player 1's (and the practice) dart
  eng::Prefab dart2;  // player 2's or the bot's dart
};

// Builds the shared part of a game scene; the controller's object is named and tagged.
// `shift` moves the board, the camera and everything seen with them sideways and up (never in
// depth): the player's screen and throws stay exactly those of an unshifted scene, while
// points given in world units (the bot's placements) meet the board elsewhere.
Stage BuildStage(eng::Scene& scene, const char* controllerName, const char* tag, eng::Vec2 shift = {0, 0});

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

// A picture on a quad that covers a rectangle of the reference layout, on the plane z =
// planeZ (in front of the board, behind the darts held at z = -15 and nearer). `paint` makes
// the picture at `scale` pixels per reference unit, for the screen's size and again when it
// changes.
eng::Object& AddScreenPanel(eng::Scene& scene, const char* name, eng::Rect rect, float planeZ,
                            std::function<eng::Image(eng::Vec2 scale)> paint);

// A 3D text label held by a controller field, anchored to a point of the reference layout.
eng::Object& AddScoreLabel(eng::Scene& scene, const char* field, eng::Vec2 referencePoint, float height);

}  // namespace game
