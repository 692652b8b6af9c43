/*
 * Decides whether a control's keyboard focus is drawn and paints it as a black frame, its 96 dpi
 * width turned into device pixels by the grid.
 */
#include "platform/ui/focus_ring.h"

#include <QColor>
#include <QPainter>
#include <QStyleOption>

#include "platform/ui/pixel_grid.h"

namespace {

// Black: 13:1 against the window's grey, 19:1 against yellow.
const QColor kRingColor(0, 0, 0);

}  // namespace

bool ShowsFocusRing(const QStyleOption &option) {
  return (option.state & QStyle::State_HasFocus) &&
         (option.state & QStyle::State_KeyboardFocusChange);
}

void DrawFocusRing(QPainter &painter, const PixelGrid &grid, const QRect &outer) {
  FillFrame(painter, outer, grid.Pixels(kFocusRingWidth), kRingColor);
}
