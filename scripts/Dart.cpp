#include "scripts/Dart.h"

#include <optional>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "scripts/GameController.h"
#include "scripts/cricketRules.h"
#include "scripts/crickScript.h"
#include "scripts/crickVbotScript.h"
#include "scripts/dartCallouts.h"
#include "scripts/hitTable.h"
#include "scripts/mainMenuScript.h"
#include "scripts/pVbScript.h"
#include "scripts/pVpScript.h"
#include "scripts/practiceGameScript.h"
#include "scripts/selectGameScript.h"

namespace {

// ---- What a hit does to each kind of game ----

// Practice x01: the one score, whoever is on turn.
template <auto Field>
void LowerScore(Dart& d, const HitRow& row) {
  if (auto* c = d.*Field) c->score -= row.points;
}

// Two-sided x01: the score of the side on turn.
template <auto Field>
void LowerSideScore(Dart& d, const HitRow& row) {
  auto* c = d.*Field;
  if (!c) return;
  if (GameController::p1Active) c->score1 -= row.points;
  if (GameController::p2Active) c->score2 -= row.points;
}

// The x01 score a hit was taken from: the practice score, or that of the side on turn.
template <auto Field>
std::optional<int32_t> Score(Dart& d) {
  auto* c = d.*Field;
  if (!c) return std::nullopt;
  return c->score;
}
template <auto Field>
std::optional<int32_t> SideScore(Dart& d) {
  auto* c = d.*Field;
  if (!c) return std::nullopt;
  return GameController::p2Active ? c->score2 : c->score1;
}
std::optional<int32_t> NoScore(Dart&) { return std::nullopt; }

// Cricket: the row's marks on the counter of the side on turn (15 to 20 and the bull only).
template <auto Field>
void AddMarks(Dart& d, const HitRow& row) {
  auto* c = d.*Field;
  if (!c || !row.counter) return;
  if (GameController::p1Active) *cricket::Counter(*c, 1, row.counter) += row.marks;
  if (GameController::p2Active) *cricket::Counter(*c, 2, row.counter) += row.marks;
}

// The running game's controller: the component of its class on the object with the tag.
template <auto Field>
void LookUp(Dart& d, const char* tag) {
  using C = std::remove_pointer_t<std::remove_reference_t<decltype(d.*Field)>>;
  eng::Object* o = eng::CurrentScene().FindWithTag(tag);
  d.*Field = o ? o->Get<C>() : nullptr;
}

// ---- One row per game ----

struct DartGame {
  bool (*runs)();                            // from the mode and type flags
  const char* tag;                           // of the controller's object
  void (*lookUp)(Dart&, const char* tag);    // stores the controller in its field of the dart
  bool* flag;                                // the controller's class-level `flag`
  int32_t* turn;                             // the controller's class-level `turn`
  void (*apply)(Dart&, const HitRow&);       // score or marks
  std::string HitRow::*message;              // the row's log line in this game
  std::optional<int32_t> (*score)(Dart&);    // the x01 score hit, for the callouts
  const char* logBeforeLookUp = nullptr;
  const char* logAfterLookUp = nullptr;
};

using M = mainMenuScript;
using S = selectGameScript;

// Tested in this order, each by itself; exactly one holds while a game runs.
const DartGame kGames[] = {
    {[] { return M::isPractice && !S::isCricket; }, "mainGame", LookUp<&Dart::obj>, &practiceGameScript::flag,
     &practiceGameScript::turn, LowerScore<&Dart::obj>, &HitRow::x01Message, Score<&Dart::obj>},
    {[] { return M::isPvP && !S::isCricket; }, "mainGamePvP", LookUp<&Dart::pvpObj>, &pVpScript::flag,
     &pVpScript::turn, LowerSideScore<&Dart::pvpObj>, &HitRow::x01Message, SideScore<&Dart::pvpObj>, "dadadad...",
     "oooooooooooooo"},
    {[] { return M::isPvB && !S::isCricket; }, "mainGamePvB", LookUp<&Dart::pvbObj>, &pVbScript::flag,
     &pVbScript::turn, LowerSideScore<&Dart::pvbObj>, &HitRow::x01Message, SideScore<&Dart::pvbObj>},
    {[] { return !M::isPvB && S::isCricket; }, "mainGameCric", LookUp<&Dart::cricObj>, &crickScript::flag,
     &crickScript::turn, AddMarks<&Dart::cricObj>, &HitRow::cricketMessage, NoScore},
    {[] { return M::isPvB && S::isCricket; }, "mainGameCricBot", LookUp<&Dart::cricVbotObj>, &crickVbotScript::flag,
     &crickVbotScript::turn, AddMarks<&Dart::cricVbotObj>, &HitRow::cricketBotMessage, NoScore},
};

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// A miss or the boundary: no game waits on this dart any more.
void ClearEveryFlag() {
  for (const DartGame& g : kGames) *g.flag = false;
}

// Tells the scene's callouts what the dart did (the first game that runs; one runs at a time).
void CallOut(Dart& d, const HitRow* row) {
  for (const DartGame& g : kGames)
    if (g.runs()) return dartCallouts::Resolved(row, *g.turn, g.score(d));
}

}  // namespace

void Dart::Start() {
  for (const DartGame& g : kGames) {
    if (!g.runs()) continue;
    if (g.logBeforeLookUp) eng::Log(g.logBeforeLookUp);
    g.lookUp(*this, g.tag);
    if (g.logAfterLookUp) eng::Log(g.logAfterLookUp);
  }
  eng::Log(std::string(TrueFalse(M::isPvB)) + " :oooooooooooooo: " + TrueFalse(M::isPvP));
  hitt = false;
  missTrig = true;
}

void Dart::Update() {
  if (missTrig) miss();
}

void Dart::miss() {
  if (!(object().position().z > 10)) return;
  hitt = true;
  ClearEveryFlag();
  eng::Log("Miss");
  missTrig = false;
  CallOut(*this, nullptr);
}

void Dart::OnContact(eng::Object& other) {
  // 1. Freeze where it struck.
  if (eng::Body* body = object().body()) {
    body->FreezeAll();
    body->SetKinematic(true);
  }
  // 2. The hit sound, unless sound is off.
  if (eng::Settings().GetInt("vol") == 0)
    if (auto* source = object().Get<eng::AudioSource>()) source->PlayOneShot(hitAudio, 1.0f);
  // 3.-5. The region struck, by the other collider's name.
  if (hitt) return;
  const HitRow* row = FindHitRow(other.name);
  if (!row) return;  // not a region: the dart stays stuck, unresolved
  hitt = true;
  if (row->boundary) {
    ClearEveryFlag();
    eng::Log(row->x01Message);
  } else {
    for (const DartGame& g : kGames) {
      if (!g.runs()) continue;
      *g.flag = false;
      g.apply(*this, *row);
      eng::Log((*row).*g.message);
    }
  }
  CallOut(*this, row);
}
