// The game answers each dart: a scene element of every game scene that says what a resolved
// dart did and what it counted for, plays its sound and pulses the phone. The dart tells it as
// it resolves (Dart.cpp), for the player's darts and the bot's alike; it writes nothing to the
// log and draws in no controller's GUI pass: its lines are screen text elements beside the
// board, and its sounds and pulse follow the sound switch ("vol").
//
// x01: TRIPLE 20, 20, BULL, MISS, NO SCORE; BUST with the score it goes back to; at the turn's
// end its total, and a celebration for a turn of 100 or more (a fanfare and the total, big).
// Cricket: what a dart counts for: "19 CLOSED", the marks still to close a number, nothing for a
// number already closed or outside the game; at the turn's end the marks that counted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/assets.h"
#include "engine/routine.h"
#include "engine/text.h"

struct HitRow;

// A resolved dart, as the dart saw it.
struct DartResult {
  const HitRow* row = nullptr;    // the region struck; null for a miss
  int32_t dartOfTurn = 0;         // the game's `turn` when it resolved (1 to 3)
  // Which dart of its side's turn it is, counted by the scene's figures (matchStats): 1, 2,
  // 3 (a dart taken back and thrown again is a fourth); 0 where nothing counted.
  int32_t dartInTurn = 0;
  int32_t DartOfItsTurn() const { return dartInTurn ? dartInTurn : dartOfTurn; }
  int side = 1;                   // whose dart: 1 or 2 (the practice game: 1)
  bool cricket = false;
  std::optional<int32_t> score;   // x01: the side's score after the hit (below 0: a bust)
  std::optional<int32_t> marks;   // Cricket: the side's marks on the row's target after the hit

  bool bust() const { return score && *score < 0; }
  // The Cricket marks that count: those up to the third on the target.
  int32_t CountingMarks() const;
  // The target the dart closed with this hit (Cricket), 0 for none.
  int Closed() const;
};

class dartCallouts : public eng::Component {
 public:
  // Scene values: the lines (what the dart did; what it counted for or the turn's total; the
  // celebration), and the sounds, by what a dart did.
  eng::UiText* callText = nullptr;
  eng::UiText* turnText = nullptr;
  eng::UiText* celebrateText = nullptr;
  eng::Object* celebrateBurst = nullptr;  // shown with the celebration
  eng::ClipRef singleAudio, doubleAudio, trebleAudio, bullAudio, missAudio, bustAudio;
  eng::ClipRef tonAudio, maxAudio;  // a turn of 100 or more; 180

  static constexpr double kCallSeconds = 1.5, kTurnSeconds = 2.5, kCelebrateSeconds = 2.5;
  static constexpr int kPulseMilliseconds = 30;

  // A dart of the running game was resolved. Does nothing in a scene without callouts.
  static void Resolved(const DartResult& dart);

  // What a region is called: "TRIPLE 20", "DOUBLE 5", "20", "BULL", "OUTER BULL", "NO SCORE".
  static std::string CallOf(const HitRow& row);
  // The same, short, as a checkout is written: "T20", "D5", "20", "BULL", "OUTER BULL".
  static std::string ShortCallOf(const HitRow& row);

  // What the lines say of a dart (x01 without the turn's running state: no bust, no total).
  struct Lines {
    std::string call, line;
  };
  static Lines CricketLines(const DartResult& dart);

  enum class Sound { Single, Double, Treble, Bull, Miss, Bust };
  static Sound SoundOf(const DartResult& dart);

 private:
  void Start() override;
  void Say(const DartResult& dart);
  void Play(const eng::ClipRef& clip);
  void Show(eng::UiText* line, std::string text, double seconds);
  eng::Routine HideLater(eng::UiText* line, uint64_t shown, double seconds);
  eng::Routine Celebrate(int32_t total);
  const eng::ClipRef& ClipOf(Sound sound) const;

  int32_t turnPoints_ = 0, turnMarks_ = 0;
  bool busted_ = false;
  uint64_t shown_ = 0;  // counts what was shown, so that an old timer hides nothing newer
  uint64_t callShown_ = 0, turnShown_ = 0, celebrateShown_ = 0;
};
