// The x01 match against the bot: the player (side 1) against the bot (side 2), 301 or 501,
// with the rules of the two-player match. The bot plays its own timed turn of three darts,
// placing each where its table says for its remaining score.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "engine/text.h"
#include "scripts/match/match.h"
#include "scripts/match/x01Match.h"
#include "scripts/rules/botAim.h"

class pVbScript : public X01Match<BotMatch<pVbScript>> {
 public:
  static inline int32_t turn = 0;
  static inline bool flag = false;
  static constexpr ThrowRules kRules{.onlyWhileP1 = true, .restartScene = "pvb"};

  // score1 is the player's, score2 the bot's.

  // Scene values.
  eng::TextLabel* p1Score = nullptr;
  eng::TextLabel* botScore = nullptr;
  eng::TextLabel* botText = nullptr;  // the bot's status; empty while it is silent

  // Where the bot places its dart, by its remaining score: the first row whose band holds it.
  struct AIRow {
    int32_t from, to;  // the band of `score2`, both included
    BotDraw x, y;      // x is drawn before y
  };
  static constexpr int32_t kAny = std::numeric_limits<int32_t>::max();
  static constexpr AIRow kAI[] = {
      {302, kAny, BotDraw::From(-2, 3), BotDraw::From(-9, 7)},
      {261, 301, BotDraw::TruncatedFrom(0.5f, 0.8f), BotDraw::TruncatedFrom(6.8f, 7.6f)},
      {201, 260, BotDraw::From(-1, 2), BotDraw::From(0, 2)},
      {151, 200, BotDraw::From(3, 5), BotDraw::From(-2, 0)},
      {81, 150, BotDraw::From(3, 5), BotDraw::From(-5, -4)},
      {11, 80, BotDraw::TruncatedFrom(-2.2f, -1.6f), BotDraw::From(-5, -4)},
      {3, 10, BotDraw::TruncatedFrom(1.3f, 1.6f), BotDraw::Always(-9)},
      {-kAny, 2, BotDraw::TruncatedFrom(4.0f, 4.4f), BotDraw::TruncatedFrom(5.9f, 6.4f)},
  };
  static constexpr float kPlacementZ = -10;
  static const AIRow& RowFor(int32_t score);

  void Start() override;
  void Update() override;
  void OnGUI() override;

  void NextTurn();
  eng::Vec3 AI();
  void Say(std::string_view text);
};
