#include "platform/ui/tone.h"

namespace ui {
namespace {

// How far a verdict's hue leans towards the text colour: dark on a light desktop, light on a
// dark one.
constexpr double kTowardsText = 0.4;
// How far what is past fades towards the background, still readable.
constexpr double kTowardsBackground = 0.45;
constexpr int kZoneAlpha = 70;

QColor Mixed(const QColor &from, const QColor &to, double share) {
  return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
                          float(from.greenF() + (to.greenF() - from.greenF()) * share),
                          float(from.blueF() + (to.blueF() - from.blueF()) * share));
}

// Green for in tune; blue and orange for the two ways out, told apart by most who confuse red
// and green.
QColor Hue(TTone tone) {
  switch (tone) {
    case tnInTune:
      return QColor(0, 170, 40);
    case tnLow:
      return QColor(20, 100, 255);
    case tnHigh:
      return QColor(235, 90, 0);
    default:
      return {};
  }
}

}  // namespace

QColor ToneColour(TTone tone, const QPalette &palette) {
  const QColor text = palette.color(QPalette::WindowText);
  switch (tone) {
    case tnPlain:
      return text;
    case tnFaded:
      return Mixed(text, palette.color(QPalette::Window), kTowardsBackground);
    default:
      return Mixed(Hue(tone), text, kTowardsText);
  }
}

QColor InTuneZoneColour(const QPalette &palette) {
  QColor zone = ToneColour(tnInTune, palette);
  zone.setAlpha(kZoneAlpha);
  return zone;
}

}  // namespace ui
