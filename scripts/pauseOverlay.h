// The in-game pause overlay: a scene object, inactive while the game runs, whose picture and
// three buttons call Resume, Restart and Menu of the game's controller.
#pragma once

#include "engine/assets.h"
#include "engine/math.h"
#include "engine/object.h"

// What the overlay's buttons call; every game controller has these.
class Pausable {
 public:
  virtual ~Pausable() = default;
  virtual void Resume() = 0;
  virtual void Restart() = 0;
  virtual void Menu() = 0;
};

class pauseOverlay : public eng::Component {
 public:
  Pausable* game = nullptr;
  eng::PictureRef picture;  // full screen, under the buttons
  eng::StyleRef resumeBtn, restartBtn, menuBtn;
  eng::Rect resumeRect{175, 430, 450, 120};
  eng::Rect restartRect{175, 590, 450, 120};
  eng::Rect menuRect{175, 750, 450, 120};

  void OnGUI() override;
};
