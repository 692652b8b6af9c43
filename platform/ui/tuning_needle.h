/*
 * Draws a tuning needle over a scale in cents: SetPosition clamps and rounds the position that
 * paintEvent reads, and without one the needle disappears.
 */
#pragma once

#include <QWidget>

#include <optional>

namespace ui {

// What draws a TTuningNeedle.
class TuningNeedleWidget : public QWidget {
 public:
  TuningNeedleWidget(QWidget *parent, double range_cents, double in_tune_cents);
  void SetPosition(std::optional<double> cents);
  std::optional<double> Position() const { return cents_; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  double range_cents_;
  double in_tune_cents_;
  std::optional<double> cents_;
};

}  // namespace ui
