/*
 * Follows the Alt key through the events it filters, and repaints menus and menu bars when the
 * underlining turns on or off. Events are observed only, never consumed.
 */
#include "platform/ui/access_key_cues.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

bool AccessKeyCues::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Alt) {
        alt_held_ = event->type() == QEvent::KeyPress;
        Update();
      }
      break;
    case QEvent::Hide:
      // The menu closing is still the open popup while it hides.
      if (qobject_cast<QMenu *>(watched)) {
        // Queued, so that Update runs after the menu has hidden and no longer counts as the active
        // popup.
        QMetaObject::invokeMethod(this, &AccessKeyCues::Update, Qt::QueuedConnection);
      }
      break;
    case QEvent::ApplicationDeactivate:  // Alt may be let go in another program
      alt_held_ = false;
      Update();
      break;
    default:
      break;
  }
  return false;
}

void AccessKeyCues::Update() {
  // An open popup keeps the cues on but cannot turn them on: that takes Alt.
  const bool shown = alt_held_ || (shown_ && QApplication::activePopupWidget() != nullptr);
  if (shown == shown_) return;
  shown_ = shown;
  for (QWidget *widget : QApplication::allWidgets()) {
    if (qobject_cast<QMenuBar *>(widget) || qobject_cast<QMenu *>(widget)) widget->update();
  }
}
