#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <vector>

#include "platform/ui/components.h"

namespace ui {

// What draws a TTuningTrace.
class TuningTraceWidget : public QWidget {
 public:
  TuningTraceWidget(QWidget *parent, double range_cents);
  void SetSpan(double seconds);
  void SetInTuneCents(double cents);
  void SetPoints(std::vector<TTracePoint> points);
  const std::vector<TTracePoint> &Points() const { return points_; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  double range_cents_;
  double span_seconds_ = 10.0;
  double in_tune_cents_ = 0.0;
  std::vector<TTracePoint> points_;  // the latest last
  QElapsedTimer drawn_;              // since it was last asked to draw
};

}  // namespace ui
