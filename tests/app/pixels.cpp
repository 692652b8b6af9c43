/*
 * Turns a widget's picture into runs of pixel kinds that a test can compare. Rendered gives the
 * picture and DevicePixelsOf the limits of a widget within it; Runs then walks from a starting
 * pixel and sorts each one through KindOf, which relies on Contrast for dark pixels.
 */
#include "tests/app/pixels.h"

#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace test_pixels {

QImage Rendered(QWidget *widget) {
  return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

namespace {

double Linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor &color) {
  return 0.2126 * Linear(color.red()) + 0.7152 * Linear(color.green()) +
         0.0722 * Linear(color.blue());
}

}  // namespace

double Contrast(const QColor &a, const QColor &b) {
  const double first = Luminance(a), second = Luminance(b);
  return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QRect DevicePixelsOf(const QWidget *widget) {
  const qreal scale = widget->devicePixelRatioF();
  const QRectF device(QPointF(widget->mapTo(widget->window(), QPoint(0, 0))) * scale,
                      QSizeF(widget->size()) * scale);
  // Edges round inwards, so a partly covered pixel is left out: at scale 1.25 a left edge at 9
  // falls on 11.25 and the rectangle starts at 12.
  const QPoint top_left(int(std::ceil(device.left())), int(std::ceil(device.top())));
  const QPoint end(int(std::floor(device.right())), int(std::floor(device.bottom())));
  return QRect(top_left, end - QPoint(1, 1));
}

Kind KindOf(QRgb pixel) {
  const QColor color(pixel);
  if (color.red() > 215 && color.green() > 215 && color.blue() < 40) return Kind::Yellow;
  if (color.red() > 215 && color.green() > 215 && color.blue() > 215) return Kind::White;
  // Dark must stand out from both backgrounds, so a faint blend at an edge counts as Other.
  if (Contrast(color, Qt::yellow) >= 3 && Contrast(color, Qt::white) >= 3) return Kind::Dark;
  return Kind::Other;
}

std::vector<std::pair<Kind, int>> Runs(const QImage &image, QPoint start, QPoint step,
                                       const QRect &bounds) {
  std::vector<std::pair<Kind, int>> runs;
  for (QPoint at = start; bounds.contains(at); at += step) {
    const Kind kind = KindOf(image.pixel(at));
    if (runs.empty() || runs.back().first != kind) {
      runs.emplace_back(kind, 1);
    } else {
      ++runs.back().second;
    }
  }
  return runs;
}

}  // namespace test_pixels
