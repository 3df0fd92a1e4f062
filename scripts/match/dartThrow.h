// The one way a human aims and throws, shared by the five game controllers, and the pause
// overlay's operations that they share too.
//
// Touching the screen picks up the next dart: a copy of the template placed on the board plane
// 15 by 170 pixels of the reference layout (scaled to the screen as the GUI is) right of and
// above the finger, following it while it stays down: the dart is aimed while it is held.
// Lifting the finger within a moment (Input::kLookBack) of moving it up the screen by a few
// pixels throws the dart with a fixed impulse, from where it was held when that flick began:
// the flick only lets go, its length and speed (and the frame rate that samples it) move
// nothing, so the dart lands behind the point it showed at rest. Lifting it after a rest, or
// after moving it down or only sideways, puts the dart back; so does a touch that the system
// cancels (an app switch, a system gesture), however it moved. Three markers show the darts
// still in hand.
//
// `Self` is the controller; its class-level `turn` and `flag` are the turn state the dart and
// the controller share. `Rules` is the controller's row of the table of differences.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/physics.h"
#include "scripts/controllers/GameController.h"
#include "scripts/controllers/pauseOverlay.h"
#include "scripts/controllers/throwCoach.h"
#include "scripts/match/keptMatch.h"

// Where a picked-up dart hangs: 15 and 170 reference pixels right of and above the finger,
// scaled to the screen as the GUI is; in screen pixels.
inline eng::Vec2 TouchOffset() {
  const eng::Engine& e = eng::app();
  return {15.0f * float(e.screenWidth()) / 800, 170.0f * float(e.screenHeight()) / 1280};
}
// How far up the screen (reference pixels) a finger must have moved in its last moment on the
// glass for its lift to throw.
inline constexpr float kFlickRise = 5;

// How one controller's copy of the gesture differs from the others': its row of the table.
struct ThrowRules {
  float planeZ = -15;                 // the board plane z = planeZ
  bool onlyWhileP1 = false;           // against the bot: input and markers only on player 1's turn
  bool secondTemplateForP2 = false;   // two players: player 2 throws `dart2`
  eng::Vec3 thirdImpulse{0, 30, 110};
  enum class PickUpLog { TurnPlusPlus, TurnAndDartCount, Turn } pickUpLog = PickUpLog::Turn;
  const char* restartScene = "";      // what the pause overlay's restart loads
};

template <class Self>
class DartThrow : public eng::Component, public Pausable {
 public:
  // Scene values.
  eng::Prefab dart;
  eng::Prefab dart2;
  eng::Object* t1 = nullptr;
  eng::Object* t2 = nullptr;
  eng::Object* t3 = nullptr;
  eng::Object* PausePopUp = nullptr;
  eng::StyleRef pauseBtn;

  // The turn's darts by slot, and the gesture's state.
  eng::Object* dartClone1 = nullptr;
  eng::Object* dartClone2 = nullptr;
  eng::Object* dartClone3 = nullptr;
  int32_t dartCount = 0;
  float iPY = 0;
  float fPY = 0;
  eng::Ray ray;
  bool isGp = false;
  bool isNativeAd = false;
  float native_width = 800;
  float native_height = 1280;

  static constexpr eng::Vec3 kPickUpEuler{20, 180, 180};
  static constexpr eng::Vec3 kThrowEuler{15, 180, 180};
  static constexpr eng::Vec3 kImpulse{0, 30, 110};

  // Gravity on, the throw's orientation, the impulse: the player's throw and the bot's.
  static void Launch(eng::Object& d, eng::Vec3 impulse) {
    if (eng::Body* body = d.body()) {
      body->SetGravity(true);
      d.SetEuler(kThrowEuler);
      body->AddImpulse(impulse);
    }
  }

  // The projection of a screen point (pixels) onto the board plane; keeps the ray in `ray`.
  eng::Vec3 GetWorldPositionOnPlane(eng::Vec3 screenPosition) {
    eng::Engine& e = eng::app();
    ray = e.scene().camera.ScreenPointToRay(screenPosition, e.screenWidth(), e.screenHeight());
    // Where the ray's line meets the plane; whether that is in front of the camera is not
    // asked. A ray parallel to the plane gives its origin.
    return ray.AtZ(Self::kRules.planeZ).value_or(ray.origin);
  }

  // ---- the pause overlay's operations ----
  void OnPausePopup() {
    if (PausePopUp) PausePopUp->SetActive(true);
    isNativeAd = true;
  }
  void Resume() override {
    isNativeAd = false;
    if (PausePopUp) PausePopUp->SetActive(false);
    isGp = false;
    eng::SetTimeScale(1);
  }
  void Restart() override {
    keptMatch::Forget();
    eng::SetTimeScale(1);
    eng::LoadScene(Self::kRules.restartScene);
  }
  void Menu() override {
    keptMatch::Forget();
    isNativeAd = true;
    eng::SetTimeScale(1);
    eng::LoadScene("welcome");
  }

 protected:
  // Resets the gesture's state when the scene begins.
  void ResetThrowState() {
    iPY = fPY = 0;
    Self::flag = false;
    dartCount = 0;
    Self::turn = 0;
  }

  // The back key opens the overlay without stopping time. A game that goes out of sight (the
  // page hidden, the window minimised or left) pauses as by its pause button, unless the
  // overlay already shows.
  void BackKeyStep() {
    KeepStep();
    if (!PausePopUp || PausePopUp->active()) return;
    if (eng::PauseAsked()) {
      PauseStoppingTime();
    } else if (eng::BackKeyReleased()) {
      OnPausePopup();
      isGp = true;
    }
  }

  // The pause button of the controller's GUI pass; stops time. It takes touches a little beyond
  // its picture: at least 44 CSS pixels a side on a phone's page of 412 x 915 (a 60-unit
  // button is 31 x 43 there).
  static constexpr eng::Vec2 kPauseReach{16, 6};
  void PauseButton(eng::Rect rect) {
    if (eng::GuiNow().Button(rect, pauseBtn, "", kPauseReach)) PauseStoppingTime();
  }

  // The kept match (scripts/match/keptMatch.h). Last in the controller's Start: the state waiting
  // for this game, if any, is brought back (paused, time stopped), before any frame step shows
  // the scores.
  void BringBackKept() {
    if (std::optional<keptMatch::Fields> kept = keptMatch::TakeWaiting(eng::CurrentScene().name())) BringBack(*kept);
  }

  // At the start of every frame step: after a dart has been resolved, the state is kept.
  void KeepStep() {
    Self& me = static_cast<Self&>(*this);
    if (!keptMatch::Due()) return;
    keptMatch::Fields f = keptMatch::NumbersOf(me);
    f["side"] = GameController::p2Active ? "2" : "1";
    for (int32_t n = 1; n <= 3; ++n)
      if (eng::Object* d = Slot(n)) {
        const eng::Vec3 p = d->position();
        const eng::Quat q = d->rotation();
        char text[160];
        std::snprintf(text, sizeof text, "%.9g %.9g %.9g %.9g %.9g %.9g %.9g", p.x, p.y, p.z, q.w, q.x, q.y, q.z);
        f["dart" + std::to_string(n)] = text;
      }
    keptMatch::Keep(std::move(f));
  }

  void BringBack(const keptMatch::Fields& kept) {
    Self& me = static_cast<Self&>(*this);
    if (!keptMatch::BringNumbersBack(me, kept)) {
      // Not a state this game can be in: refused whole, and the game opens as it does with none.
      std::fprintf(stderr, "match: the kept match holds values no game can have; it is let go\n");
      keptMatch::Forget();
      eng::LoadScene("welcome");
      return;
    }
    const auto side = kept.find("side");
    const bool side2 = side != kept.end() && side->second == "2";
    GameController::p1Active = !side2;
    GameController::p2Active = side2;
    // The darts in the board, frozen where they struck; the side on turn threw them.
    const eng::Prefab& tmpl = side2 && (Self::kRules.secondTemplateForP2 || Self::kRules.onlyWhileP1) ? dart2 : dart;
    for (int32_t n = 1; n <= 3; ++n) {
      const auto it = kept.find("dart" + std::to_string(n));
      float v[7];
      if (it == kept.end() || std::sscanf(it->second.c_str(), "%g %g %g %g %g %g %g", &v[0], &v[1], &v[2], &v[3], &v[4],
                                          &v[5], &v[6]) != 7)
        continue;
      // Where a dart can be (the scene is a few metres across), turned by a rotation.
      const eng::Quat q(v[3], v[4], v[5], v[6]);
      if (!std::all_of(v, v + 7, [](float x) { return std::isfinite(x) && std::fabs(x) < 100; }) ||
          !(glm::length(q) > 0.5f))
        continue;
      eng::Object& d = eng::CurrentScene().Instantiate(tmpl, "dartClone" + std::to_string(n), {v[0], v[1], v[2]}, kThrowEuler);
      d.SetRotation(glm::normalize(q));
      if (eng::Body* body = d.body()) {
        body->FreezeAll();
        body->SetKinematic(true);
      }
      Slot(n) = &d;
    }
    Self::flag = false;
    // Against the bot: its turn goes on from the dart last resolved (the first dart's time to
    // land is over; a third dart's turn is counted).
    if constexpr (requires { me.b; }) {
      if (me.b == 1) me.hit = true;
      if (side2 && me.b == 3 && Self::turn < 3) Self::turn = 3;
    }
    OnPausePopup();
    isGp = true;
    eng::SetTimeScale(0);
  }

  void PauseStoppingTime() {
    eng::Log("*** Game Paused ***");
    OnPausePopup();
    isGp = true;
    eng::SetTimeScale(0);
  }

  // Touches are read unless the game is paused, and against the bot only on player 1's turn.
  bool InputAllowed() const { return !isGp && (!Self::kRules.onlyWhileP1 || GameController::p1Active); }

  // The pointer of this frame as the gesture reads it: a touch that begins on a button (the
  // pause button) is the GUI's, and neither picks up nor catches, moves, throws or puts back
  // a dart.
  struct Touch {
    bool down = false, up = false, held = false;
    eng::Vec3 at{0};  // screen pixels from the bottom left
    bool flickedUp = false;  // at a lift: the finger was still moving up the screen (never when cancelled)
    eng::Vec3 flickFrom{0};  // at a lift: where that last move up began
    bool roseSincePress = false;  // at a lift: the finger is higher than where it went down
    bool cancelled = false;       // at a lift: the system took the touch away
  };
  Touch ReadPointer() {
    const eng::Pointer& p = eng::PointerNow();
    if (p.down) guiTouch_ = eng::GuiNow().Covers(p.position);
    if (guiTouch_) {
      if (!p.held) guiTouch_ = false;
      return {};
    }
    const float toReference = 1280.0f / float(std::max(eng::app().screenHeight(), 1));
    if (p.down) pressY_ = p.position.y;
    const float rise = (p.position.y - p.before.y) * toReference;
    const bool rose = (p.position.y - pressY_) * toReference >= kFlickRise || rise > 0;
    return {p.down, p.up, p.held, eng::Vec3(p.position.x, p.position.y, 0), p.up && !p.cancelled && rise >= kFlickRise,
            eng::Vec3(p.flickFrom, 0), p.up && rose, p.cancelled};
  }

  // Pick-up, put-back, throw, hold: three checks on the primary pointer, in this order.
  void InputStep() {
    const Touch t = ReadPointer();
    // 1. Press.
    if (t.down) {
      iPY = t.at.y;
      if (!Self::flag && Self::turn <= 2) PickUp(t.at);
    }
    // 2. Release: a finger still moving up throws, any other lift puts the dart back.
    // The coach hears only of a dart that was in hand: not of a touch that began on another
    // screen or in the bot's turn, nor of the tap that takes back a landed third dart.
    if (t.up) {
      fPY = t.at.y;
      const bool inHand = Self::flag;
      if (!t.flickedUp && Self::turn <= 3) {
        PutBack();
        if (inHand && t.roseSincePress && !t.cancelled) throwCoach::PutBackAfterRise();
      } else if (t.flickedUp && Self::turn <= 3) {
        Throw(t.flickFrom);
        if (inHand) throwCoach::Thrown();
      }
    }
    // 3. Hold.
    if (t.held) {
      iPY = t.at.y;
      if (Self::turn <= 3 && Self::flag) Hold(t.at);
    }
  }

  // The next dart, from the template of the side on turn, at the finger's point on the plane.
  void PickUp(eng::Vec3 finger) {
    const eng::Vec3 P = GetWorldPositionOnPlane(HeldPoint(finger));
    const int32_t slot = dartCount + 1;
    const eng::Prefab& tmpl = Self::kRules.secondTemplateForP2 && GameController::p2Active ? dart2 : dart;
    Slot(slot) = &eng::CurrentScene().Instantiate(tmpl, "dartClone" + std::to_string(slot), P, kPickUpEuler);
    dartCount = slot;
    Self::flag = true;
    Self::turn += 1;
    LogPickUp();
  }

  // The dart out follows the finger.
  void Hold(eng::Vec3 finger) {
    if (eng::Object* d = dartCount > 0 ? Slot(dartCount) : nullptr) d->SetPosition(GetWorldPositionOnPlane(HeldPoint(finger)));
  }

  // A cancelled pick-up: the dart goes and its marker shows again.
  void PutBack() {
    if (Self::turn > 0) Self::turn -= 1;
    switch (dartCount) {
      case 3: DestroySlot(3), Show(t3); break;
      case 2: DestroySlot(2), Show(t2); break;
      case 1: DestroySlot(1); break;
      default: break;
    }
    if (dartCount > 0) dartCount -= 1;
    Self::flag = false;
  }

  // Always the same impulse: only where the dart is held counts. A dart held (flag set) leaves
  // from where the flick began; a landed one stays where it is.
  void Throw(eng::Vec3 flickFrom) {
    if (Self::flag) Hold(flickFrom);
    if (eng::Object* d = dartCount > 0 ? Slot(dartCount) : nullptr)
      Launch(*d, dartCount == 3 ? Self::kRules.thirdImpulse : kImpulse);
  }

  static eng::Vec3 HeldPoint(eng::Vec3 finger) { return finger + eng::Vec3(TouchOffset(), 0); }

  // The markers follow `turn`.
  void MarkerStep() {
    if (Self::turn == 0) {
      Show(t1), Show(t2), Show(t3);
      return;
    }
    // Against the bot, the bot's turn shows and hides them itself.
    if (Self::kRules.onlyWhileP1 && !GameController::p1Active) return;
    if (Self::turn >= 1 && Self::turn <= 3) Hide(Marker(Self::turn));
  }

  // Destroys the turn's darts and resets the turn state.
  void ClearBoard() {
    DestroySlot(1), DestroySlot(2), DestroySlot(3);
    Self::turn = 0;
    dartCount = 0;
    Self::flag = false;
  }

  eng::Object*& Slot(int32_t n) { return n == 1 ? dartClone1 : n == 2 ? dartClone2 : dartClone3; }
  // The marker of the dart in slot n.
  eng::Object* Marker(int32_t n) const { return n == 1 ? t1 : n == 2 ? t2 : t3; }
  void DestroySlot(int32_t n) {
    eng::Object*& d = Slot(n);
    if (d) eng::CurrentScene().Destroy(d);
    d = nullptr;
  }
  static void Show(eng::Object* o) {
    if (o) o->SetVisible(true);
  }
  static void Hide(eng::Object* o) {
    if (o) o->SetVisible(false);
  }

 private:
  bool guiTouch_ = false;
  float pressY_ = 0;  // where the touch went down (screen pixels, y up)
  void LogPickUp() {
    switch (Self::kRules.pickUpLog) {
      case ThrowRules::PickUpLog::TurnPlusPlus: eng::Log("turn++"); break;
      case ThrowRules::PickUpLog::TurnAndDartCount:
        eng::Log("turn : " + std::to_string(Self::turn));
        eng::Log("dartCount : " + std::to_string(dartCount));
        break;
      case ThrowRules::PickUpLog::Turn: eng::Log("turn : " + std::to_string(Self::turn)); break;
    }
  }
};
