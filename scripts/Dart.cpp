#include "scripts/Dart.h"

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "scripts/GameController.h"
#include "scripts/crickScript.h"
#include "scripts/crickVbotScript.h"
#include "scripts/hitTable.h"
#include "scripts/mainMenuScript.h"
#include "scripts/pVbScript.h"
#include "scripts/pVpScript.h"
#include "scripts/practiceGameScript.h"
#include "scripts/selectGameScript.h"

namespace {

template <class T>
T* FindController(const char* tag) {
  eng::Object* o = eng::CurrentScene().FindWithTag(tag);
  return o ? o->Get<T>() : nullptr;
}

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

void ClearEveryFlag() {
  practiceGameScript::flag = false;
  pVpScript::flag = false;
  pVbScript::flag = false;
  crickScript::flag = false;
  crickVbotScript::flag = false;
}

// The counter of side 1 or 2 for a Cricket number (15..20) or the bull (25).
template <class C>
int32_t* Counter(C& c, int side, int counter) {
  switch (counter) {
    case 20: return side == 1 ? &c.p1_20 : &c.p2_20;
    case 19: return side == 1 ? &c.p1_19 : &c.p2_19;
    case 18: return side == 1 ? &c.p1_18 : &c.p2_18;
    case 17: return side == 1 ? &c.p1_17 : &c.p2_17;
    case 16: return side == 1 ? &c.p1_16 : &c.p2_16;
    case 15: return side == 1 ? &c.p1_15 : &c.p2_15;
    case 25: return side == 1 ? &c.p1_B : &c.p2_B;
    default: return nullptr;
  }
}

template <class C>
void AddMarks(C* c, const HitRow& row) {
  if (!c || !row.counter) return;
  if (GameController::p1Active) *Counter(*c, 1, row.counter) += row.marks;
  if (GameController::p2Active) *Counter(*c, 2, row.counter) += row.marks;
}

template <class C>
void LowerScores(C* c, const HitRow& row) {
  if (!c) return;
  if (GameController::p1Active) c->score1 -= row.points;
  if (GameController::p2Active) c->score2 -= row.points;
}

}  // namespace

void Dart::Start() {
  const bool isCricket = selectGameScript::isCricket;
  if (mainMenuScript::isPractice && !isCricket) obj = FindController<practiceGameScript>("mainGame");
  if (mainMenuScript::isPvP && !isCricket) {
    eng::Log("dadadad...");
    pvpObj = FindController<pVpScript>("mainGamePvP");
    eng::Log("oooooooooooooo");
  }
  if (mainMenuScript::isPvB && !isCricket) pvbObj = FindController<pVbScript>("mainGamePvB");
  if (!mainMenuScript::isPvB && isCricket) cricObj = FindController<crickScript>("mainGameCric");
  if (mainMenuScript::isPvB && isCricket) cricVbotObj = FindController<crickVbotScript>("mainGameCricBot");

  eng::Log(std::string(TrueFalse(mainMenuScript::isPvB)) + " :oooooooooooooo: " + TrueFalse(mainMenuScript::isPvP));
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
  if (row->boundary)
    ApplyBoundaryRow(*row);
  else
    ApplyScoringRow(*row);
}

void Dart::ApplyScoringRow(const HitRow& row) {
  hitt = true;
  const bool isCricket = selectGameScript::isCricket;
  const bool isPvB = mainMenuScript::isPvB;
  if (!isCricket) {
    if (mainMenuScript::isPractice) {
      practiceGameScript::flag = false;
      if (obj) obj->score -= row.points;
      eng::Log(row.x01Message);
    }
    if (mainMenuScript::isPvP) {
      pVpScript::flag = false;
      eng::Log(row.x01Message);
      LowerScores(pvpObj, row);
    }
    if (isPvB) {
      pVbScript::flag = false;
      eng::Log(row.x01Message);
      LowerScores(pvbObj, row);
    }
  }
  if (isCricket && !isPvB) {
    crickScript::flag = false;
    eng::Log(row.cricketMessage);
    AddMarks(cricObj, row);
  }
  if (isCricket && isPvB) {
    crickVbotScript::flag = false;
    eng::Log(row.cricketBotMessage);
    AddMarks(cricVbotObj, row);
  }
}

void Dart::ApplyBoundaryRow(const HitRow& row) {
  hitt = true;
  ClearEveryFlag();
  eng::Log(row.x01Message);
}
