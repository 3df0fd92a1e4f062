#include "scripts/controllers/Dart.h"

#include <optional>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "scripts/controllers/dartCallouts.h"
#include "scripts/controllers/mainMenuScript.h"
#include "scripts/controllers/matchStats.h"
#include "scripts/games.h"
#include "scripts/match/dartRules.h"
#include "scripts/match/keptMatch.h"
#include "scripts/rules/hitTable.h"

namespace {

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// A miss or the boundary: no game waits on this dart any more.
void ClearEveryFlag() {
  for (const games::Game& g : games::All()) *g.dart.flag = false;
}

// Tells the scene's figures and callouts what the dart did in the running game.
void CallOut(Dart& d, const HitRow* row) {
  keptMatch::DartResolved();
  const games::Game* g = games::Running();
  if (!g) return;
  DartResult result{.row = row,
                          .dartOfTurn = *g->dart.turn,
                          .side = games::dart::SideOnTurn(),
                          .cricket = g->kind == games::kCricket,
                          .score = g->dart.score(d),
                          .marks = g->dart.marks ? g->dart.marks(d, row) : std::nullopt};
  matchStats::Resolved(result);
  dartCallouts::Resolved(result);
}

}  // namespace

void Dart::Start() {
  // The running game's controller, found by its tag (scripts/games.h).
  if (const games::Game* g = games::Running()) {
    if (g->dart.logBeforeLookUp) eng::Log(g->dart.logBeforeLookUp);
    g->dart.lookUp(*this, g->tag);
    if (g->dart.logAfterLookUp) eng::Log(g->dart.logAfterLookUp);
  }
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
  } else if (const games::Game* g = games::Running()) {
    *g->dart.flag = false;
    g->dart.apply(*this, *row);
    eng::Log((*row).*g->dart.message);
  }
  CallOut(*this, row);
}
