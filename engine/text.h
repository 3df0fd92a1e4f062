// Text shown by code: 3D labels in the world and screen-space text elements.
#pragma once

#include <string>

#include "engine/assets.h"
#include "engine/object.h"

namespace eng {

// A text label drawn in the world at its object's position, facing the camera's way.
class TextLabel : public Component {
 public:
  std::string field;   // the name the controller holds it by (for the dump)
  std::string text;
  float height = 0.05f;  // letter height in world units
  uint32_t color = Rgba(255, 255, 255);
};

// A text element of the screen's own UI layer, drawn under the immediate-mode GUI while its object is
// active (or over it, with `overGui`: a screen whose GUI covers it whole with a picture). Its
// rectangle is in reference units (800 × 1280, from the top left).
class UiText : public Component {
 public:
  std::string text;
  Rect rect;
  StyleRef style;
  bool overGui = false;
};

}  // namespace eng
