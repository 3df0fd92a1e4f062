#include "engine/platform/buffer_scale.h"

#include <algorithm>

namespace eng {

void BufferScale::Restart() {
  late_ = {};
  next_ = 0;
  probeLeft_ = probeLateFrames_ = 0;
}

void BufferScale::Drop(double now) {
  ++level_;
  // After a try that failed within its first frames, twice the wait; after one that held a
  // while, the first wait again; a drop further down keeps the wait it had.
  if (tried_) wait_ = countedSinceTry_ < kQuickDrop ? std::min(wait_ * 2, kLongestWait) : kFirstWait;
  tried_ = false;
  probeDue_ = false;
  tryAt_ = now + wait_;
  Restart();
}

float BufferScale::Frame(double now, double interval, double work, bool counts, bool still) {
  const int top = int(kLevels.size()) - 1;
  // The larger scale again, on a still screen once its wait is over and nothing lately says
  // it can't.
  const bool anyLate = std::find(late_.begin(), late_.end(), true) != late_.end();
  if (level_ > 0 && still && now >= tryAt_ && !anyLate) {
    --level_;
    tried_ = true;
    countedSinceTry_ = 0;
    tryAt_ = now + wait_;  // a level at a time
    Restart();
    probeDue_ = true;
  }
  if (probeDue_ && still) {
    probeDue_ = false;
    probeLeft_ = kProbeFrames;
    return scale();
  }
  if (!counts || interval <= 0) return scale();

  // The display's frame time: the shortest interval, forgotten by 1 % a counted frame so that
  // a display that slows down (a phone's power saving) is followed.
  period_ = period_ > 0 ? std::min(interval, period_ * 1.01) : interval;
  // A frame the main thread made late tells nothing of the drawing.
  if (work > period_ / 2) return scale();

  ++countedSinceTry_;
  const bool late = interval > kLate * period_;
  late_[size_t(next_)] = late;
  next_ = (next_ + 1) % kWindow;
  if (probeLeft_ > 0) {
    --probeLeft_;
    probeLateFrames_ += late;
  }
  const int lateFrames = int(std::count(late_.begin(), late_.end(), true));
  if ((lateFrames >= kLateToDrop || probeLateFrames_ >= kProbeLate) && level_ < top) Drop(now);
  return scale();
}

}  // namespace eng
