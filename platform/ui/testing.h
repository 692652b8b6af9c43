#pragma once

// For tests alone: the Qt objects behind the components, to look at them and to act on them as
// the user or an assistive technology would.

#include "platform/ui/widgets.h"

inline QAction *ActionOf(const TMenuItem &item) {
  return TMenuItem::Action::Of(item).action;
}

inline QMenuBar *BarOf(const TMainMenu &menu) {
  return TMainMenu::Bar::Of(menu).bar;
}
