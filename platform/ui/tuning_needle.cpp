/*
 * Draws a horizontal scale in cents with a needle at the latest reading. The setters keep plain
 * values and ask Qt for a repaint; paintEvent works out the whole geometry again from those
 * values, the font and the widget's size. It paints back to front: zone, scale with its ticks and
 * labels, then the needle. With no reading stored, the scale stands alone.
 */
#include "platform/ui/tuning_needle.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "platform/ui/tone.h"

namespace ui {
namespace {

constexpr double kTickEveryCents = 5.0;
constexpr int kLabelEvery = 5;  // ticks: -50, -25, 0, +25, +50 on a scale of 50

// The sign is put on apart from the figure, so that a negative takes U+2212, the minus sign,
// instead of a hyphen; zero takes none.
QString TickLabel(double cents) {
  const QString figure = QString::number(std::abs(cents));
  if (cents == 0) return figure;
  return (cents < 0 ? QChar(0x2212) : QChar('+')) + figure;
}

}  // namespace

TuningNeedleWidget::TuningNeedleWidget(QWidget *parent, double range_cents)
    : QWidget(parent), range_cents_(range_cents) {}

void TuningNeedleWidget::SetInTuneCents(double cents) {
  in_tune_cents_ = cents;
  update();
}

// Drawn again only where the needle moves by a tenth of a cent, what the window's figures show.
void TuningNeedleWidget::SetPosition(std::optional<double> cents, bool past) {
  // Held at the end of the scale, then rounded: on a range of 50, 12.34 becomes 12.3 and 70
  // becomes 50. An empty position stays empty.
  if (cents) cents = std::round(std::clamp(*cents, -range_cents_, range_cents_) * 10) / 10;
  if (cents == cents_ && past == past_) return;
  cents_ = cents;
  past_ = past;
  update();
}

// Sizes follow the font, which grows with the window. In tune, the needle's head is a full disc
// instead of an arrow, so that the zone shows by shape as well as by colour and place.
void TuningNeedleWidget::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor ink = palette().color(QPalette::WindowText);
  const QFontMetricsF metrics(font());
  const double unit = metrics.height();
  // Half of the left end's label and 2 pixels more, so that the label centred on that tick is not
  // cut; the right side keeps the same margin.
  const double left = metrics.horizontalAdvance(TickLabel(-range_cents_)) / 2 + 2;
  const double right = width() - left;
  const double scale_y = height() - unit - 2;
  const double top = unit / 2;
  const auto x_of = [&](double cents) {
    return left + (cents + range_cents_) / (2 * range_cents_) * (right - left);
  };

  painter.fillRect(QRectF(QPointF(x_of(-in_tune_cents_), scale_y + 2),
                          QPointF(x_of(in_tune_cents_), scale_y + unit / 5)),
                   ToneColour(tnInTune, palette()));
  painter.fillRect(QRectF(QPointF(x_of(-in_tune_cents_), top - unit / 3),
                          QPointF(x_of(in_tune_cents_), scale_y)),
                   InTuneZoneColour(palette()));

  painter.setPen(QPen(ink, 1));
  painter.drawLine(QPointF(left, scale_y), QPointF(right, scale_y));
  // Counts the steps, not the marks: a range of 50 gives 20 steps and 21 marks, of which 0, 5, 10,
  // 15 and 20 are labelled.
  const int ticks = int(std::round(2 * range_cents_ / kTickEveryCents));
  for (int i = 0; i <= ticks; ++i) {
    const double cents = -range_cents_ + i * kTickEveryCents;
    const bool labelled = i % kLabelEvery == 0;
    const double x = x_of(cents);
    painter.drawLine(QPointF(x, scale_y), QPointF(x, scale_y - unit * (labelled ? 0.5 : 0.25)));
    if (!labelled) continue;
    const QRectF label(x - unit * 2, scale_y + 2, unit * 4, unit);
    painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop, TickLabel(cents));
  }

  if (!cents_) return;
  // The order decides: a past reading is faded wherever it stands, yet the head below still takes
  // its shape from the cents alone.
  const TTone tone = past_                                 ? tnFaded
                     : std::abs(*cents_) <= in_tune_cents_ ? tnInTune
                     : *cents_ < 0                         ? tnLow
                                                           : tnHigh;
  const QColor needle = ToneColour(tone, palette());
  const double x = x_of(*cents_);
  const double head = unit / 2;
  painter.setPen(QPen(needle, std::max(2.0, unit / 8)));
  painter.drawLine(QPointF(x, scale_y), QPointF(x, top));
  painter.setBrush(needle);
  if (std::abs(*cents_) <= in_tune_cents_) {
    painter.drawEllipse(QPointF(x, top), head, head);
  } else {
    QPainterPath arrow;
    // Below zero the needle stands left of the middle, so the tip points right; above zero it
    // points left.
    const double side = *cents_ < 0 ? 1 : -1;  // towards the note
    arrow.moveTo(x - side * head * 1.2, top - head);
    arrow.lineTo(x + side * head * 0.5, top);
    arrow.lineTo(x - side * head * 1.2, top + head);
    arrow.closeSubpath();
    painter.drawPath(arrow);
  }
}

}  // namespace ui
