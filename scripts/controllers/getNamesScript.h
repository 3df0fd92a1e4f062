// The name entry before a match between two players: two fields of at most five characters,
// prefilled with the names stored last time, and a submit button that stores them.
#pragma once

#include <string>

#include "engine/assets.h"
#include "engine/object.h"

class getNamesScript : public eng::Component {
 public:
  eng::PictureRef background;
  eng::StyleRef submitBtn;
  eng::StyleRef textStyle;
  std::string player1;
  std::string player2;
  float native_width = 800;
  float native_height = 1280;
  int audioBtn = 0;

  static constexpr int kMaxNameLength = 5;  // characters, not bytes

  void Awake() override;
  void Update() override;
  void OnGUI() override;
};
