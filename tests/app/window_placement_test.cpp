// Where a window goes beside another, and the verdicts' colours on light and dark desktops.

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>

#include "platform/ui/placement.h"
#include "platform/ui/tone.h"
#include "tests/app/pixels.h"

namespace {

struct PlacementCase {
  const char *name;
  // Braced rectangles are x, y, width and height, so {700, 400, 450, 150} ends at x = 1150, where
  // a window on its right can start.
  QRect screen, other;
  QRect expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PlacementCase; otherwise a failing case is printed as raw bytes.
void PrintTo(const PlacementCase &placement, std::ostream *out) {
  *out << placement.name;
}

class BesideAnother : public testing::TestWithParam<PlacementCase> {};

const QSize kWanted(650, 250), kLeast(520, 200);

TEST_P(BesideAnother, GoesWhereItFitsWithoutCoveringIt) {
  const PlacementCase &placement = GetParam();
  const QRect placed = ui::PlaceBeside(kWanted, kLeast, placement.other, placement.screen);
  EXPECT_EQ(placed, placement.expected);
  // Checked apart from the exact rectangle, so a case whose expected value itself leaves the
  // screen fails too.
  EXPECT_TRUE(placement.screen.contains(placed));
}

// The cases go through right, left, narrower beside, below, above, shorter below, then
// overlapping. In the third, 1280 - 750 leaves 530 on the right: under the 650 wanted but over the
// least 520, so the width becomes 530. In the sixth, 533 - 328 leaves a height of 205. In the
// last, neither 150 above nor 150 below holds the least 200, so the window sits on the screen's
// bottom edge, at y = 200, and covers 50 rows of the other.
INSTANTIATE_TEST_SUITE_P(
    Screens, BesideAnother,
    testing::Values(
        PlacementCase{
            "RightOnAWideScreen", {0, 0, 1920, 1080}, {700, 400, 450, 150}, {1150, 400, 650, 250}},
        PlacementCase{"LeftWhereTheRightIsShort",
                      {0, 0, 1920, 1080},
                      {1300, 400, 450, 150},
                      {650, 400, 650, 250}},
        PlacementCase{"NarrowerBesideWhereThatStillFits",
                      {0, 0, 1280, 1024},
                      {300, 400, 450, 150},
                      {750, 400, 530, 250}},
        PlacementCase{
            "BelowOnASmallScreen", {0, 0, 1024, 768}, {287, 312, 450, 145}, {287, 457, 650, 250}},
        PlacementCase{"AboveWhereBelowIsShort",
                      {0, 0, 1024, 768},
                      {287, 540, 450, 145},
                      {287, 290, 650, 250}},
        PlacementCase{"ShorterBelowWhereLittleRoomIsLeft",
                      {0, 0, 853, 533},
                      {203, 198, 450, 130},
                      {203, 328, 650, 205}},
        PlacementCase{"CoversTheLeastWhereNothingFits",
                      {0, 0, 800, 400},
                      {175, 150, 450, 100},
                      {175, 200, 520, 200}}),
    [](const testing::TestParamInfo<PlacementCase> &info) { return info.param.name; });

QPalette DarkPalette() {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
  dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
  return dark;
}

// Legible on both: the verdicts as text should be, what is past a little less.
TEST(Tones, ReadOnLightAndDarkDesktops) {
  for (const QPalette &palette : {QApplication::style()->standardPalette(), DarkPalette()}) {
    const QColor background = palette.color(QPalette::Window);
    for (const TTone tone : {tnInTune, tnLow, tnHigh}) {
      EXPECT_GE(test_pixels::Contrast(ui::ToneColour(tone, palette), background), 4.5)
          << tone << " on " << background.name().toStdString();
    }
    EXPECT_GE(test_pixels::Contrast(ui::ToneColour(tnFaded, palette), background), 3.0)
        << background.name().toStdString();
    // A relative check: the plain tone is only the yardstick here, with no minimum of its own.
    EXPECT_LT(test_pixels::Contrast(ui::ToneColour(tnFaded, palette), background),
              test_pixels::Contrast(ui::ToneColour(tnPlain, palette), background))
        << "what is past does not look so";
  }
}

}  // namespace
