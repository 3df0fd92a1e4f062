/*
 * Carries a match across a restart through one record. In play, a resolved dart raises a count,
 * Due sees the difference and Keep writes the controller's fields together with the mode, type,
 * names and figures. At the next start Opening checks that record and parks its fields in
 * `waiting`, where the controller of the opened scene collects them once through TakeWaiting.
 * Opening therefore has to run before that controller starts.
 */
#include "scripts/match/keptMatch.h"

#include <cstdio>
#include <ctime>

#include "scripts/controllers/matchStats.h"
#include "scripts/games.h"

namespace keptMatch {

namespace {

bool held = false;         // a record may be there (read or written in this run)
// Unequal counts mean a dart has been resolved since the last Keep or Forget; two darts before one
// step still cost a single write.
int resolved = 0, kept = 0;
std::optional<Fields> waiting;
std::string waitingScene;

const char* ModeName(games::Mode m) { return games::Name(m); }

// Where the running engine keeps the match; empty: it keeps none.
std::string Path() { return eng::Engine::exists() ? eng::app().RecordPath("match") : std::string(); }

std::optional<games::Mode> ModeNamed(std::string_view name) {
  for (games::Mode m : games::kModes)
    if (name == ModeName(m)) return m;
  return std::nullopt;
}

std::string Field(const Fields& f, const char* name) {
  auto it = f.find(name);
  return it == f.end() ? std::string() : it->second;
}

}  // namespace

std::string Opening(eng::Engine& engine, std::string otherwise) {
  resolved = kept = 0;
  waiting.reset();
  eng::Record record(engine.RecordPath("match"), "match");
  const std::optional<Fields> f = record.Read();
  if (!f) return otherwise;
  held = true;
  const games::Game* g = games::OfScene(Field(*f, "scene"));
  const std::optional<games::Mode> mode = ModeNamed(Field(*f, "mode"));
  const games::Type* type = games::FindType(Field(*f, "type"));
  const double age = std::difftime(std::time(nullptr), std::time_t(std::atoll(Field(*f, "saved").c_str())));
  // The scene must be the very game that mode and type lead to. A missing "saved" reads as 0, so
  // its age far exceeds 86400 seconds and is refused, as is a time in the future.
  if (!g || !mode || !type || games::Of(*mode, type->kind) != g || !(age >= 0 && age <= kKeptSeconds)) {
    std::fprintf(stderr, "match: the kept match is %s; it is let go\n", g && mode && type ? "too old" : "not one of the games");
    record.Forget();
    held = false;
    return otherwise;
  }
  games::Choose(*mode);
  games::Choose(*type);
  for (const char* key : {"p1", "p2"})
    if (engine.settings.GetText(key) != Field(*f, key)) engine.settings.SetText(key, Field(*f, key));
  waiting = f;
  waitingScene = g->scene;
  std::fprintf(stderr, "match: the match kept %.0f s ago opens, paused\n", age);
  return g->scene;
}

void DartResolved() { ++resolved; }

bool Due() { return resolved != kept && !Path().empty(); }

void Keep(Fields fields) {
  // Marked as kept before the early returns, so a state that can't be written isn't tried again
  // every frame.
  kept = resolved;
  const std::string path = Path();
  if (path.empty()) return;
  const games::Game* g = games::OfScene(eng::CurrentScene().name());
  const std::optional<games::Mode> mode = games::ChosenMode();
  const games::Type* type = games::ChosenType();
  if (!g || !mode || !type) return;
  fields["scene"] = g->scene;
  fields["mode"] = ModeName(*mode);
  fields["type"] = type->name;
  fields["p1"] = eng::Settings().GetText("p1");
  fields["p2"] = eng::Settings().GetText("p2");
  fields["saved"] = std::to_string(static_cast<long long>(std::time(nullptr)));
  fields["figures1"] = matchStats::TurnsText(1);
  fields["figures2"] = matchStats::TurnsText(2);
  // `|=` keeps `held` true when a write fails after an earlier one, so Forget still removes the
  // older record.
  held |= eng::Record(path, "match").Write(fields);
}

void Forget() {
  // Levels the counts so that a dart already resolved can't make Due write the match again.
  kept = resolved;
  waiting.reset();
  const std::string path = held ? Path() : std::string();
  if (path.empty()) return;
  held = false;
  eng::Record(path, "match").Forget();
}

std::optional<Fields> TakeWaiting(std::string_view scene) {
  // The null test matters: two unknown scenes would otherwise compare equal.
  if (!waiting || !games::OfScene(scene) || games::OfScene(scene) != games::OfScene(waitingScene)) return std::nullopt;
  std::optional<Fields> f = std::move(waiting);
  // A moved-from optional still holds a value, so only the reset makes a second call return
  // nothing.
  waiting.reset();
  // The figures go on from the darts kept; a turn under way (`turn` above 0) goes on too.
  const bool midTurn = Field(*f, "turn") != "0" && !Field(*f, "turn").empty();
  const int side = Field(*f, "side") == "2" ? 2 : 1;
  // With turn "2" and side "1", only side 1 is told that its turn is still open.
  for (int s : {1, 2}) matchStats::BringBackTurns(s, Field(*f, s == 1 ? "figures1" : "figures2"), midTurn && s == side);
  return f;
}

}  // namespace keptMatch
