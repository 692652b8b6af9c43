#include "platform/ui/strum_strings.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/ui/text.h"
#include "platform/ui/tone.h"

namespace ui {
StrumStringsWidget::StrumStringsWidget(QWidget *parent, double range_cents)
    : QWidget(parent), range_cents_(range_cents) {}

void StrumStringsWidget::SetInTuneCents(double cents) {
  in_tune_cents_ = cents;
  update();
}

void StrumStringsWidget::SetStrings(std::vector<TStrumString> strings) {
  if (strings == strings_) return;
  strings_ = std::move(strings);
  update();
}

// A column for each string, side by side: its name, a small scale with its offset, the offset in
// figures and the verdict, in the verdict's colour. Sizes follow the font, which grows with the
// window.
void StrumStringsWidget::paintEvent(QPaintEvent *) {
  if (strings_.empty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QFontMetricsF metrics(font());
  const double line = metrics.height();
  const double column = double(width()) / double(strings_.size());
  QFont bold = font();
  bold.setBold(true);
  for (std::size_t i = 0; i < strings_.size(); ++i) {
    const TStrumString &string = strings_[i];
    const QColor ink = ToneColour(string.tone, palette());
    const double left = column * double(i) + line / 2, right = column * double(i + 1) - line / 2;
    const double middle = (left + right) / 2;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(bold);
    painter.drawText(QRectF(left, 0, right - left, line), Qt::AlignHCenter,
                     FromWindows1252(string.label));

    // The scale: the in-tune zone around its middle, the offset a disc on it.
    const double scale_y = line * 1.6;
    const auto x_of = [&](double cents) {
      return middle +
             std::clamp(cents, -range_cents_, range_cents_) / range_cents_ * (right - left) / 2;
    };
    painter.fillRect(QRectF(QPointF(x_of(-in_tune_cents_), scale_y - line / 3),
                            QPointF(x_of(in_tune_cents_), scale_y + line / 3)),
                     InTuneZoneColour(palette()));
    painter.drawLine(QPointF(left, scale_y), QPointF(right, scale_y));
    painter.drawLine(QPointF(middle, scale_y - line / 4), QPointF(middle, scale_y + line / 4));
    if (string.cents) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(ink);
      painter.drawEllipse(QPointF(x_of(*string.cents), scale_y), line / 4, line / 4);
    }

    painter.setFont(font());
    painter.setPen(ink);
    painter.drawText(QRectF(left, line * 2.2, right - left, line), Qt::AlignHCenter,
                     FromWindows1252(string.figure));
    painter.drawText(QRectF(left - line / 2, line * 3.2, right - left + line, line),
                     Qt::AlignHCenter, FromWindows1252(string.verdict));
  }
}

}  // namespace ui
