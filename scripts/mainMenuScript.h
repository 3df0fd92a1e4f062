// The mode menu. Its three class-level flags say which way to play was chosen.
#pragma once

#include "engine/assets.h"
#include "engine/object.h"

class mainMenuScript : public eng::Component {
 public:
  static inline bool isPractice = false;
  static inline bool isPvP = false;
  static inline bool isPvB = false;
};
