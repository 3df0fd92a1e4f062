/*
 * Turns each resolved dart into text lines, a clip and a vibration pulse. Resolved finds the
 * scene's dartCallouts component and hands the dart to Say, which adds up the turn's points or
 * marks, takes its wording from CallOf and CricketLines and its clip from SoundOf. The running
 * totals start again at a turn's first dart, so darts must arrive in the order thrown. Show gives
 * each text its own timed hiding.
 */
#include "scripts/controllers/dartCallouts.h"

#include <algorithm>

#include "engine/audio.h"
#include "engine/engine.h"
#include "scripts/rules/hitTable.h"
#include "scripts/texts.h"

namespace {

using texts::T;

std::string TargetName(int target) { return target == 25 ? texts::Of(T::Bull) : std::to_string(target); }
std::string Marks(int32_t n) { return std::to_string(n) + texts::Of(n == 1 ? T::MarkSuffix : T::MarksSuffix); }

// The setting reads the other way round: 0 is sound on, any other value silences the clips and the
// pulse.
bool SoundOn() { return eng::Settings().GetInt("vol") == 0; }

}  // namespace

int32_t DartResult::CountingMarks() const {
  if (!cricket || !row || !row->counter || !marks) return 0;
  // The total already includes this dart, so its marks come off again to find the count before. A
  // treble on two marks gives 5 after and 2 before, and 3 - 2 = 1 mark counts.
  const int32_t before = *marks - row->marks;
  return std::max(0, std::min(3, *marks) - std::clamp(before, 0, 3));
}

int DartResult::Closed() const {
  // A positive count means that marks is set and that the target was still open before this dart.
  return CountingMarks() > 0 && *marks >= 3 ? row->counter : 0;
}

std::string dartCallouts::CallOf(const HitRow& row) {
  if (row.boundary) return texts::Of(T::NoScore);
  if (row.name == "Inner Bull") return texts::Of(T::Bull);
  if (row.name == "OuterBull") return texts::Of(T::OuterBull);
  if (row.name[0] == 'T') return texts::Of(T::TriplePrefix) + row.name.substr(1);
  if (row.name[0] == 'D') return texts::Of(T::DoublePrefix) + row.name.substr(1);
  return row.name;
}

std::string dartCallouts::ShortCallOf(const HitRow& row) {
  if (row.boundary || row.name == "Inner Bull" || row.name == "OuterBull") return CallOf(row);
  return row.name;
}

dartCallouts::Lines dartCallouts::CricketLines(const DartResult& dart) {
  if (!dart.row) return {texts::Of(T::Miss), texts::Of(T::NoMark)};
  const std::string call = CallOf(*dart.row);
  if (!dart.row->counter) return {call, texts::Of(T::NoMark)};
  const std::string target = TargetName(dart.row->counter);
  // The empty second line makes Say leave turnText as it stands.
  if (const int closed = dart.Closed()) return {TargetName(closed) + texts::Of(T::ClosedSuffix), ""};
  if (dart.CountingMarks() == 0) return {call, target + texts::Of(T::AlreadyClosedSuffix)};
  // Only 1 or 2 marks are possible here, since closing and non-counting darts have returned above.
  const int32_t open = 3 - *dart.marks;
  return {call, std::to_string(open) + texts::Of(T::ToCloseInfix) + target};
}

dartCallouts::Sound dartCallouts::SoundOf(const DartResult& dart) {
  // The bust is tested first, so a treble that takes the score below 0 sounds as a bust.
  if (dart.bust()) return Sound::Bust;
  if (!dart.row || dart.row->boundary) return Sound::Miss;
  // In Cricket a dart that counts no mark sounds as one that scored nothing.
  if (dart.cricket && dart.CountingMarks() == 0) return Sound::Miss;
  if (dart.row->counter == 25) return Sound::Bull;
  if (dart.row->name[0] == 'T') return Sound::Treble;
  if (dart.row->name[0] == 'D') return Sound::Double;
  return Sound::Single;
}

void dartCallouts::Start() {
  if (celebrateBurst) celebrateBurst->SetActive(false);
}

void dartCallouts::Resolved(const DartResult& dart) {
  if (auto* c = eng::CurrentScene().FindComponent<dartCallouts>()) c->Say(dart);
}

void dartCallouts::Say(const DartResult& dart) {
  // The dart has landed in the board (the boundary included): a short pulse.
  if (dart.row && SoundOn()) eng::app().Vibrate(kPulseMilliseconds);
  Play(ClipOf(SoundOf(dart)));

  // The bot's `turn` is not counted dart by dart (its second and third darts both land at 2),
  // so the turn's darts are counted as the figures count them.
  const int32_t nth = dart.DartOfItsTurn();
  if (nth <= 1) turnPoints_ = turnMarks_ = 0, busted_ = false;
  const HitRow* row = dart.row;
  const bool turnOver = nth >= 3;

  if (dart.cricket) {
    turnMarks_ += dart.CountingMarks();
    const Lines lines = CricketLines(dart);
    Show(callText, lines.call, kCallSeconds);
    // On the third dart the turn's total takes the place of the dart's own second line.
    if (turnOver)
      Show(turnText, texts::Of(T::TotalPrefix) + Marks(turnMarks_), kTurnSeconds);
    else if (!lines.line.empty())
      Show(turnText, lines.line, kCallSeconds);
    return;
  }

  turnPoints_ += row && !row->boundary ? row->points : 0;
  if (dart.bust()) {
    // The controller puts the score back to the turn's start in its next frame.
    Show(callText, texts::Of(T::Bust), kCallSeconds);
    // turnPoints_ already includes this dart, so the sum is the score at the turn's start: from
    // 40, a 20 and then a T20 leave -40 with 80 points, and -40 + 80 = 40.
    Show(turnText, texts::Of(T::BackToPrefix) + std::to_string(*dart.score + turnPoints_), kTurnSeconds);
    busted_ = true;
    turnPoints_ = 0;
    return;
  }
  Show(callText, row ? CallOf(*row) : texts::Of(T::Miss), kCallSeconds);
  // busted_ holds until the next turn's first dart, so a later dart of a bust turn shows no total.
  if (turnOver && !busted_) {
    Show(turnText, texts::Of(T::TotalPrefix) + std::to_string(turnPoints_), kTurnSeconds);
    if (turnPoints_ >= 100) StartRoutine(Celebrate(turnPoints_));
  }
}

// A turn of 100 or more: after the third dart's own sound, a fanfare (a longer one for 180)
// and the total, big, over the board's foot.
eng::Routine dartCallouts::Celebrate(int32_t total) {
  Show(celebrateText, std::to_string(total) + texts::Of(T::CelebrateSuffix), kCelebrateSeconds);
  // Remembers this celebration's id, so that the burst stays on at the end if a newer celebration
  // has begun meanwhile.
  const uint64_t shown = celebrateShown_;
  if (celebrateBurst) celebrateBurst->SetActive(true);
  co_await eng::Wait(0.4);
  Play(total >= 180 ? maxAudio : tonAudio);
  co_await eng::Wait(kCelebrateSeconds - 0.4);
  if (celebrateBurst && celebrateShown_ == shown) celebrateBurst->SetActive(false);
}

const eng::ClipRef& dartCallouts::ClipOf(Sound sound) const {
  switch (sound) {
    case Sound::Single: return singleAudio;
    case Sound::Double: return doubleAudio;
    case Sound::Treble: return trebleAudio;
    case Sound::Bull: return bullAudio;
    case Sound::Miss: return missAudio;
    case Sound::Bust: return bustAudio;
  }
  return missAudio;
}

void dartCallouts::Play(const eng::ClipRef& clip) {
  if (!clip || !SoundOn()) return;
  if (auto* source = object().Get<eng::AudioSource>()) source->PlayOneShot(clip, 1.0f);
}

void dartCallouts::Show(eng::UiText* line, std::string text, double seconds) {
  if (!line) return;
  line->text = std::move(text);
  // Each text shown gets a new id. If a call with id 7 is replaced by one with id 9, the first
  // timer finds 9 and leaves the newer text alone.
  const uint64_t id = ++shown_;
  (line == callText ? callShown_ : line == turnText ? turnShown_ : celebrateShown_) = id;
  StartRoutine(HideLater(line, id, seconds));
}

eng::Routine dartCallouts::HideLater(eng::UiText* line, uint64_t shown, double seconds) {
  co_await eng::Wait(seconds);
  if ((line == callText ? callShown_ : line == turnText ? turnShown_ : celebrateShown_) == shown) line->text.clear();
}
