// The welcome screen: play, the sound switch, the two store links, and the exit prompt that
// the back key opens.
#pragma once

#include <string>

#include "engine/audio.h"
#include "engine/object.h"
#include "scripts/layout.h"

class welcomeScript : public eng::Component {
 public:
  eng::PictureRef background;
  eng::StyleRef playBtn, volBtn, muteBtn, likeBtn, mgamesBtn;
  float native_width = 800;
  float native_height = 1280;
  int audioBtn = 0;
  bool isNativead = false;
  eng::Object* ExitPopup = nullptr;
  std::string likeUrl;
  std::string mgamesUrl;

  void Awake() override;
  void Update() override;
  void OnGUI() override;
  void Yes();
  void No();

 private:
  eng::AudioSource* music() const { return object().Get<eng::AudioSource>(); }
};

// The exit prompt: its own picture and two buttons bound to Yes and No of the welcome screen.
class exitPrompt : public eng::Component {
 public:
  welcomeScript* welcome = nullptr;
  eng::PictureRef picture;
  eng::StyleRef yesBtn, noBtn;
  eng::Rect yesRect = layout::exitPrompt::kYes;
  eng::Rect noRect = layout::exitPrompt::kNo;

  void OnGUI() override;
};
