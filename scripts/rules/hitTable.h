// The board's vocabulary: the 63 region names and what a dart that strikes each does in every
// game. Built from one rule and its few exceptions; the board model's colliders carry exactly
// these names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct HitRow {
  std::string name;
  int number = 0;               // the number struck: 1..20, 25 for either bull, 0 for none
  int32_t points = 0;           // taken off an x01 score
  std::string x01Message;
  int counter = 0;              // the Cricket counter: 15..20, 25 for the bull, 0 for none
  int32_t marks = 0;            // marks added to that counter
  std::string cricketMessage;   // two players (and practice Cricket)
  std::string cricketBotMessage;  // against the bot
  bool boundary = false;        // "Numbers_No_Score": no score and no marks in any game
};

// All rows, in the order they are tested: 1, D1, T1, 2, ..., T20, Inner Bull, OuterBull,
// Numbers_No_Score.
const std::vector<HitRow>& HitTable();

// The row whose name equals `name` exactly (letter case included), or null.
const HitRow* FindHitRow(std::string_view name);
