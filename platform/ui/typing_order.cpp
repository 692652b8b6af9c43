#include "platform/ui/typing_order.h"

#include <QCoreApplication>
#include <QKeyEvent>

bool TypingOrder::eventFilter(QObject *receiver, QEvent *event) {
  // Keys from the window system, on their way from the window to the widget with the keyboard.
  if (!event->spontaneous() || !receiver->isWidgetType()) return false;
  if (event->type() == QEvent::ShortcutOverride) {
    // Taken as the widget's own key: Qt tries no shortcut, and the press goes its way, through
    // the screen reader where one listens.
    const auto *key = static_cast<QKeyEvent *>(event);
    declined_ = {key->key(), key->timestamp()};
    event->accept();
    return true;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const auto *key = static_cast<QKeyEvent *>(event);
  if (Press{key->key(), key->timestamp()} != declined_) return false;
  declined_ = {};
  // No reader held it back. Sent from the program, as a reader's keys are, it is offered to the
  // shortcuts first, then goes its whole way from this widget. Qt makes that offer from the
  // press's modifiers(), in which a modifier's own press, such as Alt's, flips that modifier:
  // made from modifiers() too, as Qt makes a reader's keys again, the press flips it back, and
  // the menu bar sees Alt's offer as on the key's first way.
  QKeyEvent press(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                  key->nativeVirtualKey(), key->nativeModifiers(), key->text(), key->isAutoRepeat(),
                  key->count(), key->device());
  press.setTimestamp(key->timestamp());
  QCoreApplication::sendEvent(receiver, &press);
  event->accept();  // so that no parent gets it twice
  return true;
}
