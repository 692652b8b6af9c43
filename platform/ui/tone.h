#pragma once

#include <QColor>
#include <QPalette>

#include "platform/ui/components.h"

namespace ui {

// The colour of `tone` on `palette`: the verdicts' hues leaned towards the palette's text, so that
// they stay legible on light and dark desktops alike.
QColor ToneColour(TTone tone, const QPalette &palette);

// The in-tune zone drawn behind a scale: the in-tune colour, seen through.
QColor InTuneZoneColour(const QPalette &palette);

}  // namespace ui
