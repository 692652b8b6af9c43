#include "platform/ui/tuning_needle.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

constexpr int kMargin = 6;
constexpr double kTickEveryCents = 10.0;

}  // namespace

TuningNeedleWidget::TuningNeedleWidget(QWidget *parent, double range_cents, double in_tune_cents)
    : QWidget(parent), range_cents_(range_cents), in_tune_cents_(in_tune_cents) {}

// Drawn again only where the needle moves by a tenth of a cent, what the window's figures show.
void TuningNeedleWidget::SetPosition(std::optional<double> cents) {
  if (cents) cents = std::round(std::clamp(*cents, -range_cents_, range_cents_) * 10) / 10;
  if (cents == cents_) return;
  cents_ = cents;
  update();
}

// The scale and its words always; the needle only with a position. In tune, the needle's head is
// a full disc instead of an arrow, so that the zone shows by shape as well as by place.
void TuningNeedleWidget::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink = palette().color(QPalette::WindowText);
  painter.setPen(QPen(ink, 1));
  const QFontMetrics metrics(font());
  const int text_height = metrics.height();
  const double left = kMargin, right = width() - kMargin;
  const double scale_y = height() - text_height - kMargin;
  const auto x_of = [&](double cents) {
    return left + (cents + range_cents_) / (2 * range_cents_) * (right - left);
  };

  painter.drawLine(QPointF(left, scale_y), QPointF(right, scale_y));
  for (double cents = -range_cents_; cents <= range_cents_; cents += kTickEveryCents) {
    const double tick = cents == 0 ? 10 : 5;
    painter.drawLine(QPointF(x_of(cents), scale_y), QPointF(x_of(cents), scale_y - tick));
  }
  // The in-tune zone: a bracket under the scale, as wide as the zone.
  const QRectF zone(QPointF(x_of(-in_tune_cents_), scale_y + 2),
                    QPointF(x_of(in_tune_cents_), scale_y + 5));
  painter.fillRect(zone, ink);

  const QRectF words(left, height() - text_height - 2, right - left, text_height);
  painter.drawText(words, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("trop bas"));
  painter.drawText(words, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("juste"));
  painter.drawText(words, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("trop haut"));

  if (!cents_) return;
  const double x = x_of(*cents_);
  const double top = kMargin + 6;
  painter.setPen(QPen(ink, 2));
  painter.drawLine(QPointF(x, scale_y), QPointF(x, top));
  painter.setBrush(ink);
  if (std::abs(*cents_) <= in_tune_cents_) {
    painter.drawEllipse(QPointF(x, top), 6, 6);
  } else {
    QPainterPath arrow;
    const double side = *cents_ < 0 ? 1 : -1;  // towards the note
    arrow.moveTo(x - side * 7, top - 6);
    arrow.lineTo(x + side * 3, top);
    arrow.lineTo(x - side * 7, top + 6);
    arrow.closeSubpath();
    painter.drawPath(arrow);
  }
}

}  // namespace ui
