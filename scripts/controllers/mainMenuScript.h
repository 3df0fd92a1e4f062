// The mode menu: practice, two players, or against the bot. Its three class-level flags say
// which was chosen; they live for the whole run and are never stored.
#pragma once

#include "engine/assets.h"
#include "engine/object.h"

class mainMenuScript : public eng::Component {
 public:
  static inline bool isPractice = false;
  static inline bool isPvP = false;
  static inline bool isPvB = false;

  eng::PictureRef background;
  eng::StyleRef pracBtn, pvpBtn, pvbBtn;
  float native_width = 800;
  float native_height = 1280;
  int audioBtn = 0;

  void Awake() override;
  void Update() override;
  void OnGUI() override;
};
