// The behaviour of every dart a game creates. The dart is the only place where a hit becomes
// points or marks: on its first contact with a board region it freezes, plays its hit sound
// and writes the region's value straight into the running game's controller; a dart that
// flies past the board (z above 10) is a miss.
#pragma once

#include "engine/assets.h"
#include "engine/object.h"

class practiceGameScript;
class pVpScript;
class pVbScript;
class crickScript;
class crickVbotScript;

class Dart : public eng::Component {
 public:
  bool hitt = false;
  bool missTrig = true;
  practiceGameScript* obj = nullptr;
  pVpScript* pvpObj = nullptr;
  pVbScript* pvbObj = nullptr;
  crickScript* cricObj = nullptr;
  crickVbotScript* cricVbotObj = nullptr;
  eng::ClipRef hitAudio;

  void Start() override;
  void Update() override;
  void OnContact(eng::Object& other) override;
  void miss();
};
