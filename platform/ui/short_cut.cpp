/*
 * Searches a constant table by shortcut code; the reference returned stays valid while the program
 * runs, and a further shortcut needs its own row to be accepted.
 */
#include "platform/ui/short_cut.h"

#include <string>

#include "platform/ui/exception.h"

namespace ui {
namespace {

constexpr ShortCutKey kShortCutKeys[] = {
    {VK_ESCAPE, QKeyCombination(Qt::Key_Escape), u"\u00C9chap"},
    {scCtrl | 'W', QKeyCombination(Qt::ControlModifier, Qt::Key_W), u"Ctrl+W"},
};

}  // namespace

const ShortCutKey &ShortCutKeyOf(TShortCut shortcut) {
  for (const ShortCutKey &known : kShortCutKeys) {
    if (known.code == shortcut) return known;
  }
  throw Exception("no such shortcut: " + std::to_string(shortcut));
}

}  // namespace ui
