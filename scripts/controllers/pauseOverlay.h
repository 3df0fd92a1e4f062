// The in-game pause overlay: a scene object, inactive while the game runs, whose picture and
// three buttons call Resume, Restart and Menu of the game's controller.
#pragma once

#include "engine/assets.h"
#include "engine/math.h"
#include "engine/object.h"
#include "scripts/layout.h"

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
  eng::Rect resumeRect = layout::pause::kResume;
  eng::Rect restartRect = layout::pause::kRestart;
  eng::Rect menuRect = layout::pause::kMenu;

  void OnGUI() override;
};
