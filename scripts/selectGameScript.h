// The game selection. Its three class-level flags say which game type was chosen.
#pragma once

#include "engine/assets.h"
#include "engine/object.h"

class selectGameScript : public eng::Component {
 public:
  static inline bool is301 = false;
  static inline bool is501 = false;
  static inline bool isCricket = false;
};
