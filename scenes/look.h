// The game's look as the scenes use it: each picture, style and sound by the field name of
// the controller that holds it.
#pragma once

#include <string>

#include "engine/assets.h"

namespace look {

inline constexpr uint32_t kSceneBackdrop = eng::Rgba(18, 32, 28);
inline constexpr uint32_t kScoreText = eng::Rgba(250, 236, 200);
inline constexpr uint32_t kDartFlights1 = eng::Rgba(220, 40, 40);
inline constexpr uint32_t kDartFlights2 = eng::Rgba(40, 110, 230);

// A full-screen picture (reference 800 × 1280) with a title.
eng::PictureRef Screen(const std::string& name, const std::string& title);
// A picture button whose caption is part of its picture.
eng::StyleRef Button(const std::string& name, const std::string& caption);
// Round icon buttons.
enum class Icon { SoundOn, SoundOff, Rate, MoreGames, Pause };
eng::StyleRef IconButton(const std::string& name, Icon icon);
// The player's badge in the game's GUI.
eng::PictureRef PlayerBadge(const std::string& name, bool active);
// Text looks.
eng::StyleRef LabelStyle(const std::string& name, float size, uint32_t color, eng::Align align);
eng::StyleRef FieldStyle(const std::string& name);

eng::PictureRef PausePicture();
eng::PictureRef ExitPicture();
eng::PictureRef NamesPicture();

eng::ClipRef HitSound();
eng::ClipRef WinSound();
eng::ClipRef LoseSound();
eng::ClipRef Music(const std::string& name);

}  // namespace look
