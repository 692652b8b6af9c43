#pragma once

#include <QKeySequence>

#include "platform/ui/components.h"

namespace ui {

struct ShortCutKey {
  TShortCut code;
  QKeyCombination keys;
  const char16_t *name;  // as a French desktop names it in its menus
};

// The keys of a shortcut the layer knows; throws for any other.
const ShortCutKey &ShortCutKeyOf(TShortCut shortcut);

}  // namespace ui
