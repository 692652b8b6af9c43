/*
 * Switches a painter to device pixels for the life of a PixelGrid and converts between the two
 * coordinate systems. The constructor copies the device transform before cancelling it, since the
 * conversions all work from that copy. The destructor restores the painter, so other saves must
 * nest inside.
 */
#include "platform/ui/pixel_grid.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

PixelGrid::PixelGrid(QPainter &painter)
    : painter_(painter), to_device_(painter.deviceTransform()), scale_(to_device_.m11()) {
  painter_.save();
  painter_.setWorldTransform(to_device_.inverted(), true);
}

PixelGrid::~PixelGrid() {
  painter_.restore();
}

QRect PixelGrid::Inside(const QRectF &logical) const {
  const QRectF device = to_device_.mapRect(logical);
  // Rounds inwards: at scale 1.25, a span from 1 to 11 becomes 1.25 to 13.75, which gives pixels 2
  // to 12.
  const QPoint top_left(int(std::ceil(device.left())), int(std::ceil(device.top())));
  const QPoint end(int(std::floor(device.right())), int(std::floor(device.bottom())));
  return QRect(top_left, end - QPoint(1, 1));
}

QRectF PixelGrid::Logical(const QRect &device) const {
  return to_device_.inverted().mapRect(QRectF(device));
}

int PixelGrid::Pixels(qreal logical) const {
  return std::max(1, int(std::lround(logical * scale_)));
}

void FillFrame(QPainter &painter, const QRect &outer, int width, const QColor &color) {
  // The top and bottom strips own the corners, so a translucent colour is not laid twice there.
  const int side_height = outer.height() - 2 * width;
  painter.fillRect(outer.left(), outer.top(), outer.width(), width, color);
  painter.fillRect(outer.left(), outer.bottom() - width + 1, outer.width(), width, color);
  painter.fillRect(outer.left(), outer.top() + width, width, side_height, color);
  painter.fillRect(outer.right() - width + 1, outer.top() + width, width, side_height, color);
}
