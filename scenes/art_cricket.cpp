// The pictures of the Cricket mark board: the four mark symbols and the panel behind them.
//
// The symbols are the chalk marks of a Cricket board: nothing (a faint dash), one stroke, a
// cross, and the cross in a gold disc for a closed target, which reads as "closed" from across
// the room. Each is drawn square in the middle of its rectangle, so a tall screen stretches
// nothing.
#include <algorithm>
#include <cmath>

#include "scenes/art.h"

namespace art {

namespace {

constexpr Color kChalk = Hex(0xf7ecd3);
constexpr Color kChalkShadow = Hex(0x000000, 0.55f);

// A chalk stroke with a soft dark edge, so it stands on the panel and on the board alike.
void ChalkLine(Canvas& c, Vec2 a, Vec2 b, float width, Color color) {
  c.Fill(Path().Line(a, b, width + std::max(1.5f, width * 0.45f)), kChalkShadow);
  c.Fill(Path().Line(a, b, width), color);
}

void Cross(Canvas& c, Box sq, float width, Color color) {
  ChalkLine(c, {sq.x, sq.y}, {sq.right(), sq.bottom()}, width, color);
  ChalkLine(c, {sq.right(), sq.y}, {sq.x, sq.bottom()}, width, color);
}

}  // namespace

eng::PictureRef MarkSymbol(std::string name, int marks) {
  return Picture(std::move(name), [marks](Canvas& c) {
    const float W = float(c.width()), H = float(c.height());
    const Vec2 mid{W / 2, H / 2};
    switch (marks) {
      case 0: {  // no mark: a quiet dash, the place where marks will go (to the right of its
                 // rectangle, under the middle of the wider symbols that share its column)
        const float h = std::min(H * 0.6f, W * 0.3f);
        Box bar = Box::Centered({W * 0.62f, mid.y}, W * 0.66f, h);
        c.Fill(Path().RoundRect(bar, h / 2), Alpha(kChalk, 0.28f));
        break;
      }
      case 1: {  // one mark: a single stroke, leaning as a written one does
        const float width = std::max(2.f, W * 0.26f);
        const float lean = std::min(W - width, H * 0.3f) / 2;
        const float x = W - width / 2 - lean - 1;  // to the right, as the dash
        ChalkLine(c, {x + lean, width / 2 + 1}, {x - lean, H - width / 2 - 1}, width, kChalk);
        break;
      }
      case 2: {  // two marks: a cross
        const float side = std::min(W, H);
        const float width = std::max(2.f, side * 0.16f);
        Cross(c, Box::Centered(mid, side, side).Inset(width * 0.7f), width, kChalk);
        break;
      }
      default: {  // three or more: closed, the cross in a gold disc
        const float side = std::min(W, H);
        const float r = side / 2 - 1;
        c.Fill(Path().Circle(mid, r), Paint::Vertical(mid.y - r, pal::kGoldLight, mid.y + r, pal::kGoldDeep));
        c.Fill(Path().Circle(mid, r * 0.86f), Paint::Vertical(mid.y - r, pal::kGold, mid.y + r, Hex(0xc9861f)));
        const float width = std::max(2.f, side * 0.13f);
        const float k = r * 0.5f;
        c.Fill(Path().Line(mid - Vec2(k), mid + Vec2(k), width), pal::kInk);
        c.Fill(Path().Line(mid + Vec2(k, -k), mid + Vec2(-k, k), width), pal::kInk);
        break;
      }
    }
  });
}

eng::Image MarkBoardPanel(Vec2 scale, const MarkBoardRows& rows) {
  namespace mb = layout::markBoard;
  const eng::Rect P = mb::kPanel;
  Canvas c(std::max(1, int(std::lround(P.w * scale.x))), std::max(1, int(std::lround(P.h * scale.y))));
  const float s = std::min(scale.x, scale.y);  // pixels per reference unit for sizes
  auto X = [&](float refX) { return (refX - P.x) * scale.x; };
  auto Y = [&](float refY) { return (refY - P.y) * scale.y; };

  // The slate: a dark card with a thin gold rim.
  const Box card = c.bounds().Inset(2 * s);
  const float radius = 14 * s;
  c.Fill(Path().RoundRect(card, radius), Paint::Vertical(card.y, pal::kGoldLight, card.bottom(), pal::kGoldDeep));
  const Box slate = card.Inset(2 * s);
  c.Fill(Path().RoundRect(slate, radius - 2 * s), Paint::Vertical(slate.y, Hex(0x17305c), slate.bottom(), Hex(0x0a1630)));

  // The heading band with the targets, and a rule under it.
  const float headBottom = Y(mb::kRows[0]) - 4 * s;
  c.Fill(Path().RoundRect({slate.x, slate.y, slate.w, headBottom - slate.y}, radius - 2 * s, radius - 2 * s, 0, 0),
         Hex(0x000000, 0.35f));
  c.Fill(Path().Rect({slate.x, headBottom, slate.w, std::max(1.f, 1.5f * s)}), Alpha(pal::kGold, 0.8f));

  // A faint band under each row, and a line between the columns.
  for (int row = 0; row < 2; ++row) {
    const float y = Y(mb::kRows[row] + mb::kRowMiddle);
    const Color tint = row == 0 ? rows.color1 : rows.color2;
    c.Fill(Path().RoundRect(Box::Centered({c.width() / 2.f, y}, slate.w - 8 * s, 38 * s), 8 * s), Alpha(tint, 0.16f));
  }
  const float firstX = X(mb::kColumns[0]) - 8 * s;
  for (int col = 0; col < 7; ++col) {
    const float x = col == 0 ? firstX : (X(mb::kColumns[col - 1] + mb::kColumnMiddle) + X(mb::kColumns[col] + mb::kColumnMiddle)) / 2;
    c.Fill(Path().Rect({x - 0.5f * s, headBottom + 3 * s, std::max(1.f, s), slate.bottom() - headBottom - 8 * s}),
           Alpha(kChalk, 0.14f));
  }

  // The targets over their columns.
  static const char* kHeads[7] = {"20", "19", "18", "17", "16", "15", texts::Of(texts::T::BullHead)};
  for (int col = 0; col < 7; ++col) {
    const Vec2 at{X(mb::kColumns[col] + mb::kColumnMiddle), Y(mb::kHeadingY)};
    DrawText(c, kHeads[col], Box::Centered(at, 56 * s, 30 * s),
             TextLook{.size = 17 * s, .color = pal::kGoldLight, .shadow = Hex(0, 0.6f), .shadowOffset = {0, 1.5f * s},
                      .shadowBlur = 1.5f * s});
  }
  DrawText(c, texts::Of(texts::T::MarkBoardTitle), Box{X(mb::kRowLabelX), Y(mb::kHeadingY) - 15 * s, 200 * s, 30 * s},
           TextLook{.size = 13 * s, .tracking = 0.14f, .align = TextAlign::Left, .color = Alpha(kChalk, 0.6f)});

  // Whose row it is: a chip in the colour of that side's flights, and its label.
  for (int row = 0; row < 2; ++row) {
    const float y = Y(mb::kRows[row] + mb::kRowMiddle);
    const Color tint = row == 0 ? rows.color1 : rows.color2;
    const Vec2 chip{X(mb::kRowLabelX + 8), y};
    c.Fill(Path().Circle(chip, 9 * s), Hex(0, 0.5f));
    c.Fill(Path().Circle(chip, 8 * s), tint);
    const float labelX = X(mb::kRowLabelX + 26);
    DrawText(c, row == 0 ? rows.label1 : rows.label2,
             Box{labelX, y - 15 * s, X(mb::kColumns[0] - 14) - labelX, 30 * s},
             TextLook{.size = 19 * s, .align = TextAlign::Left, .color = kChalk});
  }
  return c.Release();
}

}  // namespace art
