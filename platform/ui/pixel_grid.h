#pragma once

#include <QRect>
#include <QTransform>

class QColor;
class QPainter;

// Draws on whole device pixels. At a fractional scale a line one pixel wide at 96 dpi would
// otherwise fall across two device pixels, or partly outside the widget and be cut off.
class PixelGrid {
 public:
  // From here until the grid goes, `painter` draws in device pixels.
  explicit PixelGrid(QPainter &painter);
  ~PixelGrid();
  PixelGrid(const PixelGrid &) = delete;
  PixelGrid &operator=(const PixelGrid &) = delete;

  // The device pixels wholly inside a rectangle given in the painter's own coordinates.
  QRect Inside(const QRectF &logical) const;
  // Device pixels back in the painter's own coordinates.
  QRectF Logical(const QRect &device) const;
  // A length given at 96 dpi, in whole device pixels, at least one.
  int Pixels(qreal logical) const;
  qreal scale() const { return scale_; }

 private:
  QPainter &painter_;
  QTransform to_device_;
  qreal scale_;
};

// A frame `width` device pixels wide, inside `outer`.
void FillFrame(QPainter &painter, const QRect &outer, int width, const QColor &color);
