#pragma once

#include <QProxyStyle>

#include "platform/ui/access_key_cues.h"

// The look of every window: Qt's Fusion, the same on every desktop, with a plain focus ring on
// push buttons and menu access keys underlined only while Alt is held.
class Style : public QProxyStyle {
 public:
  Style();

  void polish(QApplication *application) override;
  void unpolish(QApplication *application) override;
  using QProxyStyle::polish;
  using QProxyStyle::unpolish;

  void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                   const QWidget *widget) const override;
  int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                QStyleHintReturn *returned) const override;

 private:
  AccessKeyCues cues_;
};
