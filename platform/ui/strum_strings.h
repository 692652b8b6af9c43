/*
 * Holds the strings and scale settings that paintEvent draws from; SetStrings asks for a repaint
 * only when the list differs.
 */
#pragma once

#include <QWidget>

#include <vector>

#include "platform/ui/components.h"

namespace ui {

// What draws a TStrumStrings.
class StrumStringsWidget : public QWidget {
 public:
  StrumStringsWidget(QWidget *parent, double range_cents);
  void SetInTuneCents(double cents);
  void SetStrings(std::vector<TStrumString> strings);
  const std::vector<TStrumString> &Strings() const { return strings_; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  // Offsets beyond this, either way, are drawn at the scale's end.
  double range_cents_;
  double in_tune_cents_ = 0.0;
  std::vector<TStrumString> strings_;
};

}  // namespace ui
