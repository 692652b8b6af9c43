#pragma once

#include <QObject>

// Whether menus underline their access keys. As the desktop the form's platform comes from does
// by default: only while Alt is held, and on in a menu opened that way until it closes. The keys
// work all the same whether or not they show.
class AccessKeyCues : public QObject {
 public:
  bool Shown() const { return shown_; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;  // sees every event of the program

 private:
  void Update();

  bool alt_held_ = false;
  bool shown_ = false;
};
