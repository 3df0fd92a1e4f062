// What the four matches (x01 and Cricket, two players and against the bot) share, on top of
// the gesture: the one-second wait that ends a turn, the hand-over of the board, the decision
// and the two seconds before the result screen, and the GUI's player boxes, names and pause
// button. Against the bot, also the bot's timed turn of three darts.
//
// `Self` is the controller. It provides `NextTurn()` (which calls HandOver), its row of
// ThrowRules, and against the bot `AI()` (the placement point of the bot's next dart) and,
// optionally, `Say(text)` for the bot's status messages.
#pragma once

#include <string>
#include <string_view>

#include "engine/text.h"
#include "scripts/layout.h"
#include "scripts/match/dartThrow.h"
#include "scripts/texts.h"

template <class Self>
class Match : public DartThrow<Self> {
 public:
  using Controller = Self;

  // Scene values.
  eng::PictureRef pActive;   // the box of the player on turn
  eng::PictureRef pDactive;  // the box of the waiting player
  eng::StyleRef player1;     // player 1's name (against the bot: the label "Player")

  // The switch to the other side may still be scheduled in this turn.
  bool waitTrig = true;

  // Ends the turn: the other side is on turn one second later.
  eng::Routine wait() {
    eng::Log("wait run");
    co_await eng::Wait(1.0);
    self().NextTurn();
  }

  // Leaves for the result screen two seconds later.
  eng::Routine win() {
    co_await eng::Wait(2.0);
    eng::LoadScene("win");
  }

 protected:
  Self& self() { return static_cast<Self&>(*this); }

  // A score on its 3D label, as decimal text.
  static void WriteScore(eng::TextLabel* label, int32_t score) {
    if (label) label->text = std::to_string(score);
  }

  // Starts `wait`, once per turn.
  void StartWait() {
    if (!waitTrig) return;
    this->StartRoutine(wait());
    waitTrig = false;
  }

  // The match is decided: the outcome for the result screen, and one more `win` (the test that
  // calls this holds in every frame until the result screen loads; the first `win` ends it).
  void Decide(int32_t outcome) {
    keptMatch::Forget();
    eng::Settings().SetInt("winOrLose", outcome);
    this->StartRoutine(win());
  }

  // The shared part of `NextTurn`: the other side on turn (logging the controller's line for
  // each way, if any), the turn's darts gone, the turn state reset.
  void HandOver(const char* toSide2 = nullptr, const char* toSide1 = nullptr) {
    eng::Log("***NextTurn***");
    waitTrig = true;
    if (GameController::p1Active) {
      GameController::p1Active = false;
      GameController::p2Active = true;
      if (toSide2) eng::Log(toSide2);
    } else if (GameController::p2Active) {
      GameController::p2Active = false;
      GameController::p1Active = true;
      if (toSide1) eng::Log(toSide1);
    }
    this->ClearBoard();
  }

  // ---- GUI pieces, in reference units ----

  // The two player boxes: the side on turn shows its active picture, the other its waiting one.
  void PlayerBoxes(const layout::MatchSides& at, const eng::PictureRef& side1Active, const eng::PictureRef& side1Waiting,
                   const eng::PictureRef& side2Active, const eng::PictureRef& side2Waiting) {
    eng::Gui& gui = eng::GuiNow();
    if (GameController::p1Active) {
      gui.Texture(at.box1, side1Active);
      gui.Texture(at.box2, side2Waiting);
    } else if (GameController::p2Active) {
      gui.Texture(at.box2, side2Active);
      gui.Texture(at.box1, side1Waiting);
    }
  }

  // The two players' names as stored by the name entry (read every pass; absent is empty).
  void NameLabels(const layout::MatchSides& at, const eng::StyleRef& style2) {
    eng::Gui& gui = eng::GuiNow();
    gui.Label(at.name1, eng::Settings().GetText("p1"), player1);
    gui.Label(at.name2, eng::Settings().GetText("p2"), style2);
  }
};

// A match against the bot: the player is side 1, the bot side 2.
template <class Self>
class BotMatch : public Match<Self> {
 public:
  // Scene values.
  eng::PictureRef botActive;   // the bot's box while it is on turn
  eng::PictureRef botDactive;  // and while the player is

  // How far the bot's turn has come: 0 not begun, 1 first dart, 2 second, 3 third.
  int32_t b = 0;
  // The bot's first dart has had its time to land; cleared when the second is thrown.
  bool hit = false;

  // The bot's turn: it places each dart where AI() says, shows it for a moment and throws it.
  // One instance is started in every frame of the bot's turn; the guard lets only the first
  // play, and `b` and `hit` let it re-enter its own steps at the second and third dart. Times
  // are from the start of the bot's turn, in game time.
  eng::Routine BotPlay() {
    using GC = GameController;
    if (b == 0 && !hit && GC::p2Active) {
      // 0 s
      this->Show(this->t1), this->Show(this->t2), this->Show(this->t3);
      say(texts::Of(texts::T::BotGettingReady));
      b = 1;
      Self::turn += 1;
      co_await eng::Wait(3.0);
      // 3 s
      say("");
      PlaceBotDart(1);
      say(texts::Of(texts::T::BotReady));
      co_await eng::Wait(1.5);
      // 4.5 s
      ThrowBotDart(1);
      co_await eng::Wait(1.5);
      // 6 s
      hit = true;
    }
    // Second dart.
    if (b == 1 && hit) {
      say(texts::Of(texts::T::BotSecondTurn));
      b = 2;
      co_await eng::Wait(3.0);
      // 9 s
      if (GC::p2Active) {
        PlaceBotDart(2);
        co_await eng::Wait(1.5);
        // 10.5 s
        ThrowBotDart(2);
        hit = false;
        Self::flag = true;
        Self::turn += 1;
      }
    }
    // Third dart.
    if (b == 2 && !hit) {
      say(texts::Of(texts::T::BotThirdTurn));
      b = 3;
      co_await eng::Wait(3.0);
      // 13.5 s
      if (!GC::p2Active) co_return;
      PlaceBotDart(3);
      co_await eng::Wait(1.5);
      // 15 s
      ThrowBotDart(3);
      co_await eng::Wait(1.0);
      // 16 s
      Self::flag = false;
      // A bust by the third dart has already ended the turn (`turn` 3) and handed the board on
      // in a second; the turn is not counted again.
      if (GC::p2Active && Self::turn < 3) {
        Self::turn += 1;
        eng::Log("naaaa");
      }
    }
  }

  // Status messages of the bot's turn; a controller without them ignores them.
  void Say(std::string_view) {}

 protected:
  // In every frame of the bot's turn (also while paused): one more BotPlay.
  void BotStep() {
    if (GameController::p2Active) this->StartRoutine(BotPlay());
  }

  // The bot's turn not begun: when the scene begins, and at every hand-over.
  void ResetBotTurn() {
    b = 0;
    hit = false;
  }

  // The shared part of `NextTurn` against the bot, with its log lines; the bot's turn starts over.
  void HandOverToOtherSide() {
    this->HandOver("1 false 2 true", "2 false 1 true");
    ResetBotTurn();
  }

  // The bot's dart in its slot, from `dart2`, at the placement point, turned as a picked-up
  // dart; the slot's marker hides, and the log says "Ready to hit".
  void PlaceBotDart(int32_t slot) {
    this->DestroySlot(slot);
    this->Slot(slot) = &eng::CurrentScene().Instantiate(this->dart2, "dartClone" + std::to_string(slot),
                                                         this->self().AI(), DartThrow<Self>::kPickUpEuler);
    this->Hide(this->Marker(slot));
    eng::Log("Ready to hit");
  }
  // The status empties as the dart leaves, thrown as a player's dart is.
  void ThrowBotDart(int32_t slot) {
    say("");
    if (eng::Object* d = this->Slot(slot)) DartThrow<Self>::Launch(*d, DartThrow<Self>::kImpulse);
  }

  // The GUI of both sides against the bot: the player's box and the bot's (the player on the
  // left), the fixed label "Player" (no names are read; the bot's side has no label), and the
  // pause button.
  void BotMatchSides(const layout::MatchSides& at) {
    this->PlayerBoxes(at, this->pActive, this->pDactive, botActive, botDactive);
    eng::GuiNow().Label(at.name1, texts::Of(texts::T::PlayerLabel), this->player1);
    this->PauseButton(at.pauseButton);
  }

 private:
  void say(std::string_view text) { this->self().Say(text); }
};
