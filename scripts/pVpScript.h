// The x01 match between two players: the fields the dart writes.
#pragma once

#include <cstdint>

#include "engine/object.h"

class pVpScript : public eng::Component {
 public:
  static inline int32_t turn = 0;
  static inline bool flag = false;
  int32_t score1 = 0;
  int32_t score2 = 0;
};
