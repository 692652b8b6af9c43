#include "platform/ui/menu_bar.h"

#include <QEvent>

bool MenuBar::eventFilter(QObject *watched, QEvent *event) {
  const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
  if (key && watched->isWindowType()) return false;  // the window hands it on to a widget
  return QMenuBar::eventFilter(watched, event);
}
