/*
 * Keeps a reading between the setters and the next repaint; an empty position leaves the scale
 * without a needle.
 */
#pragma once

#include <QWidget>

#include <optional>

namespace ui {

// What draws a TTuningNeedle.
class TuningNeedleWidget : public QWidget {
 public:
  TuningNeedleWidget(QWidget *parent, double range_cents);
  void SetInTuneCents(double cents);
  void SetPosition(std::optional<double> cents, bool past);
  bool Past() const { return past_; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  // Must be above zero, since paintEvent divides by it.
  double range_cents_;
  double in_tune_cents_ = 0.0;
  std::optional<double> cents_;
  bool past_ = false;
};

}  // namespace ui
