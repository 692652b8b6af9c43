#pragma once

#include <QObject>

// Keys act in the order they are typed, also while a screen reader listens.
//
// Qt offers a pressed key to the shortcuts as soon as the key comes, but while a screen reader
// listens it holds the key itself until the reader has answered, up to 100 ms later, and then
// delivers it, offering it to the shortcuts once more. A shortcut typed just after a key then
// acts before that key: Alt+M opens its menu before the Alt press is delivered, and the Alt
// press, reaching the open menu, closes it. So the first offer is declined: a key is offered to
// the shortcuts only as it is delivered, as Qt does with the keys a reader gives back, and a key
// that no reader holds is sent on as those are.
class TypingOrder : public QObject {
 protected:
  bool eventFilter(QObject *receiver, QEvent *event) override;  // sees every event of the program

 private:
  struct Press {
    int key = 0;
    quint64 time = 0;
    friend bool operator==(const Press &, const Press &) = default;
  };

  Press declined_;  // the press whose first offer to the shortcuts was declined
};
