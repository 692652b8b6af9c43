/*
 * Places a window by trying the sides of another in a fixed order and taking the first with enough
 * room. RoomOn cuts the screen down to one side, and Against puts the window there, touching the
 * other. Where no side will do, the least size is set against each side and pushed back onto the
 * screen, and the smallest overlap wins. QRect's right and bottom are the last pixels inside,
 * hence the ones added and subtracted.
 */
#include "platform/ui/placement.h"

#include <algorithm>
#include <array>

namespace ui {
namespace {

enum class Side { Right, Left, Below, Above };
constexpr std::array kSidesInTurn = {Side::Right, Side::Left, Side::Below, Side::Above};

// The screen's part on `side` of `other`.
QRect RoomOn(Side side, QRect other, QRect screen) {
  switch (side) {
    case Side::Right:
      return screen.intersected(
          QRect(QPoint(other.right() + 1, screen.top()), screen.bottomRight()));
    case Side::Left:
      return screen.intersected(QRect(screen.topLeft(), QPoint(other.left() - 1, screen.bottom())));
    case Side::Below:
      return screen.intersected(
          QRect(QPoint(screen.left(), other.bottom() + 1), screen.bottomRight()));
    case Side::Above:
      return screen.intersected(QRect(screen.topLeft(), QPoint(screen.right(), other.top() - 1)));
  }
  return {};
}

// Against `other` on `side`, aligned with its top or left edge as far as `room` allows.
QRect Against(Side side, QSize size, QRect other, QRect room) {
  // Keeps the wanted start unless the end would pass the room's: in a room from 0 to 999, a length
  // of 300 wanted at 800 goes to 700. The max keeps clamp's bounds in order when the length
  // exceeds the room.
  const auto along = [](int wanted, int low, int high, int length) {
    return std::clamp(wanted, low, std::max(low, high + 1 - length));
  };
  const int x = side == Side::Right  ? room.left()
                : side == Side::Left ? room.right() + 1 - size.width()
                                     : along(other.left(), room.left(), room.right(), size.width());
  const int y = side == Side::Below ? room.top()
                : side == Side::Above
                    ? room.bottom() + 1 - size.height()
                    : along(other.top(), room.top(), room.bottom(), size.height());
  return QRect(QPoint(x, y), size);
}

int Covered(QRect placed, QRect other) {
  const QRect both = placed.intersected(other);
  return both.isEmpty() ? 0 : both.width() * both.height();
}

}  // namespace

QRect PlaceBeside(QSize wanted, QSize least, QRect other, QRect screen) {
  for (const Side side : kSidesInTurn) {
    const QRect room = RoomOn(side, other, screen);
    // With 400 by 300 wanted in a room of 350 by 1000, this gives 350 by 300.
    const QSize size = wanted.boundedTo(room.size());
    if (size.width() >= least.width() && size.height() >= least.height()) {
      return Against(side, size, other, room);
    }
  }
  // Against each side, pushed back onto the screen.
  const QSize size = least.boundedTo(screen.size());
  const QRect against_sides[] = {
      {QPoint(other.right() + 1, other.top()), size},
      {QPoint(other.left() - size.width(), other.top()), size},
      {QPoint(other.left(), other.bottom() + 1), size},
      {QPoint(other.left(), other.top() - size.height()), size},
  };
  QRect best;
  for (const QRect &placed : against_sides) {
    // `size` was cut to the screen's, so the upper bounds here do not fall below the lower ones.
    const QPoint corner(
        std::clamp(placed.left(), screen.left(), screen.right() + 1 - size.width()),
        std::clamp(placed.top(), screen.top(), screen.bottom() + 1 - size.height()));
    const QRect on_screen(corner, size);
    // On a tie the earlier side stays.
    if (best.isNull() || Covered(on_screen, other) < Covered(best, other)) best = on_screen;
  }
  return best;
}

}  // namespace ui
