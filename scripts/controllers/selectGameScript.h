// The game selection: 501, 301 or Cricket. Its three class-level flags say which was chosen;
// a press covers the screen with the loading picture and, one second later, loads the match
// scene that the mode and the type call for.
#pragma once

#include <map>
#include <string>

#include "engine/assets.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "scripts/games.h"

class selectGameScript : public eng::Component {
 public:
  static inline bool is301 = false;
  static inline bool is501 = false;
  static inline bool isCricket = false;

  eng::PictureRef background;
  eng::StyleRef _501, _301, _cricket;
  // The looks of the types that have no field above, by their style name (scripts/games.h).
  std::map<std::string, eng::StyleRef> moreBtns;
  eng::PictureRef _LoadImg;
  eng::StyleRef loadLabel;
  float native_width = 800;
  float native_height = 1280;
  int audioBtn = 0;
  bool isLoading = false;

  void Awake() override;
  void Update() override;
  void OnGUI() override;
  eng::Routine LoadingImg(int val);

  // The look of a type's button: its field, or its entry in moreBtns.
  eng::StyleRef& Look(const games::Type& type) { return type.style ? this->*type.style : moreBtns[type.styleName]; }
};
