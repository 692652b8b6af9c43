#pragma once

#include <QMenuBar>

// Qt's menu bar, to which Alt pressed and released alone moves in typing order.
//
// Once Alt is pressed alone, the bar watches every event of the program: Alt's release moves to
// the bar, anything else ends the wait. While a screen reader listens, Qt hands each key that
// reaches a window to the reader and delivers it once the reader has answered, but the bar,
// watching from in front of that hand-over, sees the keys typed after Alt as they are typed: one
// of them would end the wait before Alt's release is delivered. So the bar takes keys only where
// they reach a widget, in typing order.
class MenuBar : public QMenuBar {
 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
};
