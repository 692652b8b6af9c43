/*
 * Plots readings in cents against time, the present at the right edge and zero cents across the
 * middle. SetPoints replaces the whole series, while the span and the in-tune width have setters
 * of their own that ask for a repaint at once. paintEvent turns seconds and cents into pixels and
 * lays the trace over the zone, the guides and the frame.
 */
#include "platform/ui/tuning_trace.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "platform/ui/tone.h"

namespace ui {
namespace {

constexpr qint64 kRedrawMilliseconds = 100;

// Readings further apart than this belong to two notes: no line joins them.
constexpr double kLongestStepSeconds = 0.25;

}  // namespace

TuningTraceWidget::TuningTraceWidget(QWidget *parent, double range_cents)
    : QWidget(parent), range_cents_(range_cents) {}

void TuningTraceWidget::SetSpan(double seconds) {
  span_seconds_ = seconds;
  update();
}

void TuningTraceWidget::SetInTuneCents(double cents) {
  in_tune_cents_ = cents;
  update();
}

// Drawn again at most ten times a second: in that time the trace moves by a hundredth of its
// width, and stroking it at every frame cost more than all the listening besides.
void TuningTraceWidget::SetPoints(std::vector<TTracePoint> points) {
  points_ = std::move(points);
  // The points are kept even when no repaint is asked for, so the next one shows the newest. With
  // calls at 0, 40, 80 and 120 ms, the first and the last ask.
  if (drawn_.isValid() && drawn_.elapsed() < kRedrawMilliseconds) return;
  drawn_.start();
  update();
}

void TuningTraceWidget::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink = palette().color(QPalette::WindowText);
  const double unit = QFontMetricsF(font()).height();
  const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
  // Pixels count downwards, hence the subtraction: +range is the top edge, -range the bottom, and
  // readings beyond them run along the edge.
  const auto y_of = [&](double cents) {
    return area.center().y() -
           std::clamp(cents, -range_cents_, range_cents_) / range_cents_ * area.height() / 2;
  };
  const auto x_of = [&](double seconds_ago) {
    return area.right() - seconds_ago / span_seconds_ * area.width();
  };

  painter.fillRect(QRectF(QPointF(area.left(), y_of(in_tune_cents_)),
                          QPointF(area.right(), y_of(-in_tune_cents_))),
                   InTuneZoneColour(palette()));
  painter.setPen(QPen(ToneColour(tnFaded, palette()), 1, Qt::DotLine));
  for (const double cents : {-range_cents_ / 2, range_cents_ / 2}) {
    painter.drawLine(QPointF(area.left(), y_of(cents)), QPointF(area.right(), y_of(cents)));
  }
  painter.setPen(QPen(ink, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(area);

  QPainterPath line;
  const TTracePoint *previous = nullptr;
  for (const TTracePoint &point : points_) {
    const QPointF at(x_of(point.seconds_ago), y_of(point.cents));
    // Points come oldest first, so the difference is positive: on one string, 1.0 and 0.8 seconds
    // ago are joined, 1.0 and 0.7 are not.
    const bool joined = previous != nullptr && previous->string == point.string &&
                        previous->seconds_ago - point.seconds_ago <= kLongestStepSeconds;
    if (joined) {
      line.lineTo(at);
    } else {
      line.moveTo(at);
      line.lineTo(at);
    }
    previous = &point;
  }
  // Points older than the span fall left of the area, as x_of does not clamp.
  painter.setClipRect(area);
  painter.setPen(QPen(ink, std::max(1.5, unit / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(line);
}

}  // namespace ui
