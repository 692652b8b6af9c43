/*
 * Wraps Fusion to change two things: the focus mark on push buttons and when access keys are
 * underlined. The underline hint answers from cues_, which filters the application's events
 * between polish and unpolish. Other drawing and hints pass on to the base style.
 */
#include "platform/ui/style.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionButton>

#include "platform/ui/focus_ring.h"
#include "platform/ui/pixel_grid.h"

Style::Style() : QProxyStyle(QStringLiteral("Fusion")) {}

void Style::polish(QApplication *application) {
  QProxyStyle::polish(application);
  application->installEventFilter(&cues_);
}

void Style::unpolish(QApplication *application) {
  application->removeEventFilter(&cues_);
  QProxyStyle::unpolish(application);
}

void Style::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                        const QWidget *widget) const {
  const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
  if (element != CE_PushButton || button == nullptr || !ShowsFocusRing(*option)) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  // Fusion's own sign of focus, a tint of its outline, would show under the ring.
  QStyleOptionButton unfocused = *button;
  // Cleared in a copy, because the option is const and belongs to the caller.
  unfocused.state &= ~State_HasFocus;
  QProxyStyle::drawControl(element, &unfocused, painter, widget);
  // Made only after the base drawing, which needs the painter's own coordinates; option->rect is
  // still in those, and Inside converts it.
  const PixelGrid grid(*painter);
  DrawFocusRing(*painter, grid, grid.Inside(option->rect));
}

int Style::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                     QStyleHintReturn *returned) const {
  if (hint == SH_UnderlineShortcut) return cues_.Shown();
  return QProxyStyle::styleHint(hint, option, widget, returned);
}
