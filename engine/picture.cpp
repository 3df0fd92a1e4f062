// Pictures painted by code at the size they are shown at.
#include "engine/assets.h"

namespace eng {

ImageRef Picture::At(int width, int height) const {
  if (width <= 0 || height <= 0) return nullptr;
  if (cache_ && cache_->width == width && cache_->height == height) return cache_;
  if (!paint) return nullptr;
  cache_ = std::make_shared<const Image>(paint(width, height));
  return cache_;
}

}  // namespace eng
