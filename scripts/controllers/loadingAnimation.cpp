/*
 * Redraws a loading text with one to four dots, then none, and round again, from a repeating
 * timer.
 */
#include "scripts/controllers/loadingAnimation.h"

void loadingAnimation::Start() {
  text_ = object().Get<eng::UiText>();
  InvokeRepeating([this] { AddDot(); }, 0, 0.3);
}

void loadingAnimation::AddDot() {
  dots_.clear();
  num_dots += 1;
  if (num_dots >= 5) num_dots = 0;
  for (int i = 0; i < num_dots; ++i) dots_ += ".";
  if (text_) text_->text = Loading_text + dots_;
}
