// Menu access keys: underlined only while Alt is held, and in a menu opened that way, as the
// desktop shows them by default; working as ever.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QFontMetrics>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTest>
#include <QWindow>

#include <memory>
#include <set>
#include <vector>

#include "app/form1.h"
#include "platform/sound/sound_call.h"
#include "platform/ui/application.h"
#include "platform/ui/testing.h"
#include "tests/app/pixels.h"
#include "tests/support/sound_recorder.h"

namespace {

class AccessKeys : public testing::Test {
 protected:
  // Form1, the global pointer, is set before the form shows and cleared in the destructor's body,
  // which runs before form_ frees the form, so it does not dangle into the next test.
  AccessKeys() : form_(NewForm<TForm1>(Application)) {
    Form1 = form_.get();
    form_->Show();
    window()->activateWindow();
  }
  ~AccessKeys() override {
    form_->Close();
    Form1 = nullptr;
  }

  QMainWindow *window() const { return WindowOf(*form_); }
  QMenuBar *bar() const { return BarOf(*form_->MainMenu1); }
  // The style is asked about one given widget, so the menu bar and an open menu can give different
  // answers.
  bool CuesShown(const QWidget *widget) const {
    return widget->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, widget);
  }

  std::unique_ptr<TForm1> form_;
};

// Compares the menu bar drawn before, during and after Alt is held. The pixels that differ while
// it is held are taken as the underline, so the test needs no knowledge of where the style draws
// it.
TEST_F(AccessKeys, UnderlinedUnderTheFirstLetterOnlyWhileAltIsHeld) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  const QImage plain = test_pixels::Rendered(bar());
  QTest::keyPress(window(), Qt::Key_Alt);
  const QImage held = test_pixels::Rendered(bar());
  QTest::keyRelease(window(), Qt::Key_Alt);
  EXPECT_EQ(test_pixels::Rendered(bar()), plain) << "still underlined once Alt is let go";

  const QFontMetrics metrics(bar()->font());
  for (QAction *menu : bar()->actions()) {
    SCOPED_TRACE(menu->text().toStdString());
    const QRect item = bar()->actionGeometry(menu);
    // Sets keep each row and column once and in order: the size of rows is the line's thickness,
    // and the last column less the first gives its extent.
    std::set<int> rows, columns;
    for (int y = 0; y < held.height(); ++y) {
      for (int x = item.left(); x <= item.right(); ++x) {
        if (held.pixel(x, y) == plain.pixel(x, y)) continue;
        rows.insert(y);
        columns.insert(x);
      }
    }
    ASSERT_FALSE(rows.empty()) << "nothing underlined";
    EXPECT_LE(rows.size(), 2u) << "more than a line";
    // The access letter follows the '&' in the caption. For a caption without one, indexOf gives
    // -1 and the index becomes 0, the first letter.
    const QChar first = menu->text().at(menu->text().indexOf('&') + 1);
    EXPECT_LE(*columns.rbegin() - *columns.begin(), metrics.horizontalAdvance(first) + 1)
        << "wider than the letter";
  }
}

// Alt+O opens a menu from the window, then a bare letter sent to that popup chooses the command.
// The same path is walked again with M and Q, which ends by hiding the window, so it has to come
// last.
TEST_F(AccessKeys, OpenTheMenusAndChooseTheirCommandsAsBefore) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  QTest::keyClick(window(), Qt::Key_O, Qt::AltModifier);
  QWidget *option = QApplication::activePopupWidget();
  ASSERT_EQ(option, ActionOf(*form_->Option1)->menu());
  EXPECT_TRUE(CuesShown(option)) << "a menu opened with Alt shows its keys until it closes";
  QTest::keyClick(option, Qt::Key_N);
  // The caption is "ré2" in Windows-1252 bytes. The literal is split because a hex escape takes in
  // all the hex digits that follow: unsplit, the 2 would become part of it.
  EXPECT_EQ(form_->Button3->Caption(),
            "r\xE9"
            "2");
  // The bar may drop its underlines only after events are handled, so the check waits instead of
  // looking once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !CuesShown(bar()); }))
      << "keys still shown after the menu closed";

  QApplication::setActiveWindow(window());  // the offscreen platform leaves the closed menu active
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  QTest::keyClick(window(), Qt::Key_M, Qt::AltModifier);
  QWidget *menu = QApplication::activePopupWidget();
  ASSERT_EQ(menu, ActionOf(*form_->Menu1)->menu());
  QTest::keyClick(menu, Qt::Key_Q);
  EXPECT_FALSE(window()->isVisible()) << "Quitter";
}

// As the display delivers keys, to the window rather than straight to a widget: access keys
// choose commands, and Alt pressed and released alone moves to the menu bar.
TEST_F(AccessKeys, AsTheDisplayDeliversThemKeysChooseCommandsAndAltAloneMovesToTheMenuBar) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  // Keys sent to the QWindow pass through Qt's own choice of receiver, including an open popup, so
  // the later letters also go to the display and not to the menu.
  QWindow *display = window()->windowHandle();
  QTest::keyClick(display, Qt::Key_O, Qt::AltModifier);
  ASSERT_EQ(QApplication::activePopupWidget(), ActionOf(*form_->Option1)->menu());
  QTest::keyClick(display, Qt::Key_N);
  EXPECT_EQ(form_->Button3->Caption(),
            "r\xE9"
            "2");

  QApplication::setActiveWindow(window());  // the offscreen platform leaves the closed menu active
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  // A press and release with no other key between them. The bar then takes the focus with its
  // first menu active but not open; Return opens it.
  QTest::keyClick(display, Qt::Key_Alt);
  EXPECT_TRUE(bar()->hasFocus()) << "Alt alone did not move to the menu bar";
  EXPECT_EQ(bar()->activeAction(), ActionOf(*form_->Menu1));
  QTest::keyClick(display, Qt::Key_Return);
  ASSERT_EQ(QApplication::activePopupWidget(), ActionOf(*form_->Menu1)->menu());
  QTest::keyClick(display, Qt::Key_Q);
  EXPECT_FALSE(window()->isVisible()) << "Quitter";
}

// Each concert pitch is chosen by the digit said last, told so to screen readers as every
// command's key is; where two pitches end alike, the key moves from one to the next and Entrée
// chooses. The captions stay as they were.
TEST_F(AccessKeys, EachConcertPitchIsChosenByADigitItSays) {
  QMenu *pitches = ActionOf(*form_->Diapason1)->menu();
  QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(pitches);
  const QStringList expected{"Alt+1", "Alt+3", "Alt+3", "Alt+5", "Alt+8", "Alt+9", "Alt+0",
                             "Alt+1", "Alt+2", "Alt+3", "Alt+4", "Alt+6", "Alt+A"};
  ASSERT_EQ(menu->childCount(), expected.size());
  for (int i = 0; i < menu->childCount(); ++i) {
    QAccessibleInterface *item = menu->child(i);
    SCOPED_TRACE(item->text(QAccessible::Name).toStdString());
    ASSERT_NE(item->actionInterface(), nullptr);
    // Over AT-SPI, Qt tells an item's key bindings, else its accelerator text.
    const QStringList bindings =
        item->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(bindings.isEmpty() ? item->text(QAccessible::Accelerator) : bindings.join(';'),
              expected[i]);
  }
  EXPECT_EQ(pitches->actions()[8]->text(), "la = 44&2 Hz");
  EXPECT_EQ(pitches->actions()[10]->text(), "la = 44&4 Hz");

  const struct {
    std::vector<Qt::Key> keys;
    double concert_a;
  } choices[] = {{{Qt::Key_2}, 442},
                 {{Qt::Key_0}, 440},
                 {{Qt::Key_3, Qt::Key_3, Qt::Key_Return}, 432},
                 {{Qt::Key_1, Qt::Key_Return}, 441},
                 {{Qt::Key_1, Qt::Key_1, Qt::Key_Return}, 415},
                 {{Qt::Key_6}, 446}};
  for (const auto &choice : choices) {
    SCOPED_TRACE(choice.concert_a);
    QApplication::setActiveWindow(window());  // the offscreen platform leaves a closed menu active
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QWindow *display = window()->windowHandle();
    QTest::keyClick(display, Qt::Key_O, Qt::AltModifier);
    QTest::keyClick(display, Qt::Key_D);
    ASSERT_EQ(QApplication::activePopupWidget(), pitches);
    for (const Qt::Key key : choice.keys) QTest::keyClick(display, key);
    EXPECT_EQ(form_->ConcertA(), choice.concert_a);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  }
}

// The counterpart of the Alt+O case: the same menu, opened by a click, must not show its keys.
TEST_F(AccessKeys, NotShownInAMenuOpenedWithTheMouse) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  QTest::mouseClick(bar(), Qt::LeftButton, {},
                    bar()->actionGeometry(ActionOf(*form_->Option1)).center());
  QWidget *option = QApplication::activePopupWidget();
  ASSERT_EQ(option, ActionOf(*form_->Option1)->menu());
  EXPECT_FALSE(CuesShown(option));
  // Closed by hand, because no command was chosen that would close the popup before the form goes.
  option->close();
}

// Échap, or the menu's "Arrêter le son", asks the sound call to stop what plays.
TEST_F(AccessKeys, EchapStopsTheSound) {
  // The recorder outlasts a single test, and the whole list is compared below, so requests from
  // earlier tests must go first.
  ResetRecorder();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
  QTest::mouseClick(WidgetOf(*form_->Button1), Qt::LeftButton);
  QTest::keyClick(window(), Qt::Key_Escape);
  form_->Arreterleson1->Click();
  // One request to play from the button, then one stop from the key and one from the menu item, in
  // that order.
  EXPECT_EQ(RecordedRequests(),
            (std::vector<SoundRequest>{{"1_MI1.wav", SND_ASYNC}, kStopRequest, kStopRequest}));
}

}  // namespace
