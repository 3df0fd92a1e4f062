// The Cricket match against the bot: the player (side 1) against the bot (side 2), with the
// rules and the mark board of the two-player match. The bot goes for 20, 19, 18, 17, 16, 15 and
// the bull in that order, each until it has closed it, and never looks at the player's marks.
#pragma once

#include <cstdint>

#include "scripts/match/cricketMatch.h"
#include "scripts/rules/botAim.h"

class crickVbotScript : public CricketMatch<BotMatch<crickVbotScript>> {
 public:
  static inline int32_t turn = 0;
  static inline bool flag = false;
  static constexpr ThrowRules kRules{.onlyWhileP1 = true, .restartScene = "cricVbot"};

  // Where the bot places its dart: the row of the first target it has not closed.
  struct AIRow {
    int target;      // 20 ... 15, 25 the bull; 0 once all are closed
    BotDraw x, y;    // x is drawn before y
    float z;
  };
  static constexpr float kPlacementZ = -10;
  static constexpr AIRow kAI[] = {
      {20, BotDraw::TruncatedFrom(1.2f, 4.1f), BotDraw::TruncatedFrom(6.8f, 7.6f), kPlacementZ},
      {19, BotDraw::TruncatedFrom(0.5f, 2.3f), BotDraw::From(-8, -6), kPlacementZ},
      {18, BotDraw::TruncatedFrom(4.7f, 7.5f), BotDraw::TruncatedFrom(2.8f, 3.3f), kPlacementZ},
      {17, BotDraw::TruncatedFrom(3.8f, 6.9f), BotDraw::From(-10, -5), kPlacementZ},
      {16, BotDraw::From(-6, -2), BotDraw::From(-8, -6), kPlacementZ},
      {15, BotDraw::From(9, 12), BotDraw::From(-9, -5), kPlacementZ},
      {25, BotDraw::TruncatedFrom(2.3f, 3.0f), BotDraw::TruncatedFrom(-2.6f, -0.8f), kPlacementZ},
      {0, BotDraw::Always(0), BotDraw::Always(0), 0},
  };
  static const AIRow& RowFor(const cricket::Marks& bot);

  void Start() override;
  void Update() override;
  void OnGUI() override;

  void NextTurn();
  eng::Vec3 AI();
};
