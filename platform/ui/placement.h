#pragma once

#include <QRect>
#include <QSize>

namespace ui {

// Where a window goes beside `other` without covering it, by outer frames: on its right, else its
// left, else below, else above, the first side where a size from `least` up to `wanted` fits on
// `screen`; where none does, at `least` where it covers the least of `other`.
QRect PlaceBeside(QSize wanted, QSize least, QRect other, QRect screen);

}  // namespace ui
