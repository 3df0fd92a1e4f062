// The Cricket match between two players (also practice Cricket): the fields the dart writes.
#pragma once

#include <cstdint>

#include "engine/object.h"

class crickScript : public eng::Component {
 public:
  static inline int32_t turn = 0;
  static inline bool flag = false;
  int32_t p1_20 = 0, p2_20 = 0, p1_19 = 0, p2_19 = 0, p1_18 = 0, p2_18 = 0, p1_17 = 0, p2_17 = 0;
  int32_t p1_16 = 0, p2_16 = 0, p1_15 = 0, p2_15 = 0, p1_B = 0, p2_B = 0;
};
