// The result screen: the outcome's picture (with the winner's name after a match between two
// players), a win or lose sound once per visit, and restart and menu buttons.
#pragma once

#include "engine/assets.h"
#include "engine/object.h"

class winScript : public eng::Component {
 public:
  eng::PictureRef gameWin, gameLose, gameOver, playerWin;
  eng::StyleRef playerName;
  eng::StyleRef restartBtn, menuBtn;
  eng::ClipRef winAudio, loseAudio;
  float native_width = 800;
  float native_height = 1280;
  bool audioPlayed = false;
  int pvbWin = 0;

  void Start() override;
  void Update() override;
  void OnGUI() override;
  void playAudio();
};
