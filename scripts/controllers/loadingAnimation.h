// A row of dots growing after a loading text, one step every 0.3 seconds, on the screen text
// element of its own object.
#pragma once

#include <string>

#include "engine/object.h"
#include "engine/text.h"

class loadingAnimation : public eng::Component {
 public:
  std::string Loading_text;

  void Start() override;
  void AddDot();

 private:
  eng::UiText* text_ = nullptr;
  std::string dots_;
  int num_dots = 0;
};
