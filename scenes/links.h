// The two store links of the welcome screen, kept in one place.
#pragma once

namespace game {

// The game's own page in the phone's app store, in the store's link form with the package id.
inline constexpr const char* kLikeUrl = "market://details?id=com.darts3d.game";
// The developer's page in the app store, as a web link.
inline constexpr const char* kMoreGamesUrl = "https://play.google.com/store/apps/dev?id=darts3d";

}  // namespace game
