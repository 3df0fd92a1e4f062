/*
 * Builds the region rows once, on the first call of HitTable, and answers every later lookup from
 * that one table. BuildTable derives the number rows by looping over numbers and rings, then
 * appends the bulls and the boundary by hand. The table is a function-local static that is never
 * changed afterwards, so pointers to its rows, such as those the checkout keeps, stay valid.
 */
#include "scripts/rules/hitTable.h"

namespace {

std::vector<HitRow> BuildTable() {
  // Cricket messages that are not the row's own name.
  struct Exception {
    const char* name;
    const char* message;
  };
  static const Exception kCricketMessages[] = {{"D1", "D 1"}, {"T1", "T 1"}, {"D2", "D 2"},
                                               {"T2", "T 2"}, {"D3", "D 3"}, {"D5", "D 5"}};
  auto cricketMessage = [](const std::string& name) {
    for (const Exception& e : kCricketMessages)
      if (name == e.name) return std::string(e.message);
    return name;
  };

  std::vector<HitRow> rows;
  for (int n = 1; n <= 20; ++n) {
    const std::string num = std::to_string(n);
    const int counter = n >= 15 ? n : 0;
    struct Ring {
      std::string name;
      int factor;
      std::string x01Message;
    };
    // The leading D or T matters beyond display: the checkout's Narrowness reads it to tell
    // doubles and trebles from singles.
    const Ring rings[] = {{num, 1, "you got " + num + "pts"}, {"D" + num, 2, "Double " + num},
                          {"T" + num, 3, "Triple " + num}};
    for (const Ring& r : rings) {
      HitRow row;
      row.name = r.name;
      row.number = n;
      row.points = n * r.factor;
      row.x01Message = r.x01Message;
      row.counter = counter;
      // Below 15 there is no counter, so T14 takes 42 points but adds no marks; T20 takes 60 and
      // adds 3.
      row.marks = counter ? r.factor : 0;
      row.cricketMessage = row.cricketBotMessage = cricketMessage(r.name);
      rows.push_back(row);
    }
  }
  HitRow inner;
  inner.name = "Inner Bull";
  inner.number = 25;
  inner.points = 50;
  inner.x01Message = inner.cricketMessage = inner.cricketBotMessage = "Inner Bull -> 50pts";
  inner.counter = 25;
  // Both bulls share counter 25; the inner one counts double there.
  inner.marks = 2;
  rows.push_back(inner);

  HitRow outer;
  outer.name = "OuterBull";
  outer.number = 25;
  outer.points = 25;
  outer.x01Message = outer.cricketMessage = "Outer Bull -> 25pts";
  outer.cricketBotMessage = "Outer Bull  -> 25pts";  // two blanks before the arrow
  outer.counter = 25;
  outer.marks = 1;
  rows.push_back(outer);

  HitRow boundary;
  boundary.name = "Numbers_No_Score";
  boundary.boundary = true;
  boundary.x01Message = boundary.cricketMessage = boundary.cricketBotMessage = "Boundary || No score";
  rows.push_back(boundary);
  return rows;
}

}  // namespace

const std::vector<HitRow>& HitTable() {
  static const std::vector<HitRow> rows = BuildTable();
  return rows;
}

// Compares row by row; the caller must handle null for an unknown name.
const HitRow* FindHitRow(std::string_view name) {
  for (const HitRow& row : HitTable())
    if (row.name == name) return &row;
  return nullptr;
}
