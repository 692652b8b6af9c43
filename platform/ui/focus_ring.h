#pragma once

#include <QRect>

class PixelGrid;
class QPainter;
class QStyleOption;

// How keyboard focus shows on every control: a solid ring, dark enough to stand out at least
// 3:1 against every colour the window puts beside it (the grey window, the white button face,
// the yellow of the check box), drawn inside the control so that no layout changes.

// Its width at 96 dpi.
inline constexpr qreal kFocusRingWidth = 2;

// As the desktop does by default: no ring in a window until the keyboard has moved its focus,
// so a click alone brings none.
bool ShowsFocusRing(const QStyleOption &option);

// The ring with `outer` (device pixels) as its outer edge.
void DrawFocusRing(QPainter &painter, const PixelGrid &grid, const QRect &outer);
