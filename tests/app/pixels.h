#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <utility>
#include <vector>

class QWidget;

namespace test_pixels {

// What a widget shows, in device pixels.
QImage Rendered(QWidget *widget);

// The contrast ratio of two colours as accessibility guidelines measure it: 1 to 21.
double Contrast(const QColor &a, const QColor &b);

// The device pixels wholly inside `widget`, in the picture of its window.
QRect DevicePixelsOf(const QWidget *widget);

// What a pixel of the check box is, as far as telling its parts apart goes.
enum class Kind { Yellow, White, Dark, Other };
Kind KindOf(QRgb pixel);

// Runs of pixels of one kind, walking from `start` one `step` at a time while inside `bounds`.
std::vector<std::pair<Kind, int>> Runs(const QImage &image, QPoint start, QPoint step,
                                       const QRect &bounds);

}  // namespace test_pixels
