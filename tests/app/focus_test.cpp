// Keyboard focus shows plainly on every control that takes it, inside the control.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QTest>

#include <functional>
#include <memory>

#include "app/form1.h"
#include "platform/ui/application.h"
#include "platform/ui/testing.h"
#include "tests/app/pixels.h"

namespace {

class Focus : public testing::Test {
 protected:
  // Shown and activated here, but activation arrives later, so each test first waits for the
  // window to be active.
  Focus() : form_(NewForm<TForm1>(Application)) {
    form_->Show();
    window()->activateWindow();
  }
  ~Focus() override { form_->Close(); }

  QMainWindow *window() const { return WindowOf(*form_); }

  std::unique_ptr<TForm1> form_;
};

// A function and not a pointer to the control: the table is built before any form exists, and each
// test makes its own.
struct Focusable {
  const char *name;
  std::function<TControl *(TForm1 &)> control;
};

// GoogleTest calls this to print the parameter in its messages.
void PrintTo(const Focusable &row, std::ostream *out) {
  *out << row.name;
}

class FocusRing : public Focus, public testing::WithParamInterface<Focusable> {};

TEST_P(FocusRing, ShowsPlainlyInsideTheControlWhenTheKeyboardBringsFocus) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  QWidget *control = WidgetOf(*GetParam().control(*form_));
  // Walks back past widgets that Tab skips, so that a single Tab from there lands on the control
  // under test.
  QWidget *before = control->previousInFocusChain();
  while (!(before->focusPolicy() & Qt::TabFocus)) before = before->previousInFocusChain();
  before->setFocus();
  // Taken with the focus on the previous widget. If that one drew a ring here, its disappearance
  // would count as a change outside the control.
  const QImage unfocused = test_pixels::Rendered(window());
  QTest::keyClick(before, Qt::Key_Tab);
  ASSERT_TRUE(control->hasFocus());
  const QImage focused = test_pixels::Rendered(window());
  ASSERT_EQ(focused.size(), unfocused.size());

  // The rendered picture is in device pixels, so the control's rectangle has to be too.
  const QRect inside = test_pixels::DevicePixelsOf(control);
  const auto changed = [&](QPoint at) { return focused.pixel(at) != unfocused.pixel(at); };
  // The least ring accepted is 120 pixels: a frame two wide around a box of 13 is 17 × 17 − 13 ×
  // 13 = 289 − 169 = 120.
  int ring = 0, outside = 0, faint = 0, lost_in_surroundings = 0;
  for (int y = 0; y < focused.height(); ++y) {
    for (int x = 0; x < focused.width(); ++x) {
      const QPoint at(x, y);
      if (!changed(at)) continue;
      ++(inside.contains(at) ? ring : outside);
      const QColor shown = focused.pixel(at);
      // Compares the pixel with itself before the focus came; the loop below compares it with its
      // neighbours now.
      if (test_pixels::Contrast(shown, unfocused.pixel(at)) < 3) ++faint;
      // Only unchanged neighbours count, so this measures the ring's edges and not its inside. A
      // pixel with two such sides can be counted twice.
      for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
        const QPoint next = at + step;
        if (focused.rect().contains(next) && !changed(next) &&
            test_pixels::Contrast(shown, focused.pixel(next)) < 3) {
          ++lost_in_surroundings;
        }
      }
    }
  }
  // At least a ring two pixels wide around a box of 13.
  EXPECT_GE(ring, 2 * 4 * 15);
  EXPECT_EQ(outside, 0) << "the focus shows beyond the control";
  EXPECT_EQ(faint, 0) << "pixels that change by less than 3:1 with focus";
  EXPECT_EQ(lost_in_surroundings, 0) << "pixels under 3:1 against what surrounds the ring";
}

// The row's name becomes the end of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    EveryControl, FocusRing,
    testing::Values(Focusable{"Button1", [](TForm1 &f) { return f.Button1; }},
                    Focusable{"Button2", [](TForm1 &f) { return f.Button2; }},
                    Focusable{"Button3", [](TForm1 &f) { return f.Button3; }},
                    Focusable{"Button4", [](TForm1 &f) { return f.Button4; }},
                    Focusable{"Button5", [](TForm1 &f) { return f.Button5; }},
                    Focusable{"Button6", [](TForm1 &f) { return f.Button6; }},
                    Focusable{"Button7", [](TForm1 &f) { return f.Button7; }},
                    Focusable{"CheckBox1", [](TForm1 &f) { return f.CheckBox1; }}),
    [](const testing::TestParamInfo<Focusable> &info) { return info.param.name; });

// A mouse click gives the button focus without changing its picture. Tab then moves on to Button4
// and Shift+Tab comes back, so the same button has the focus again, this time from the keyboard.
TEST_F(Focus, TheRingWaitsForTheKeyboardAsOnTheDesktop) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  QWidget *button = WidgetOf(*form_->Button3);
  const QImage unfocused = test_pixels::Rendered(button);
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(button->hasFocus());
  EXPECT_EQ(test_pixels::Rendered(button), unfocused) << "a ring before the keyboard was used";
  QTest::keyClick(button, Qt::Key_Tab);
  QTest::keyClick(WidgetOf(*form_->Button4), Qt::Key_Tab, Qt::ShiftModifier);
  ASSERT_TRUE(button->hasFocus());
  EXPECT_NE(test_pixels::Rendered(button), unfocused) << "no ring once the keyboard moved focus";
}

}  // namespace
