// Option › Diapason: the concert pitch, chosen from a list or typed in a dialog.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/form1.h"
#include "platform/ui/application.h"
#include "platform/ui/testing.h"
#include "tests/support/sound_recorder.h"

namespace {

// Spent in full only when a dialog fails to appear: the waits end as soon as their condition
// holds.
constexpr int kDeadlineMs = 5000;

// Each test gets a fresh form, reached through the global Form1 as well, and an emptied sound
// recorder, so that recorded requests are the test's own. The form is not shown here: the tests
// work on its actions and widgets directly.
class ConcertPitch : public testing::Test {
 protected:
  ConcertPitch() : form_(NewForm<TForm1>(Application)) {
    Form1 = form_.get();
    ResetRecorder();
  }
  // Runs before form_ is destroyed, so Form1 is cleared while the form still exists.
  ~ConcertPitch() override { Form1 = nullptr; }

  QList<QAction *> Choices() const { return ActionOf(*form_->Diapason1)->menu()->actions(); }
  // Compares captions without the access key's mark, so "la = 44&2 Hz" is found as "la = 442 Hz".
  // The mark is removed from a copy; the action keeps its text.
  QAction *Choice(const char *caption) const {
    for (QAction *action : Choices()) {
      if (action->text().remove('&') == QString::fromUtf8(caption)) return action;
    }
    ADD_FAILURE() << "no choice " << caption;
    return nullptr;
  }
  // Returns a list, not the first match, so that two choices checked at once fail the comparison.
  std::vector<QString> Checked() const {
    std::vector<QString> checked;
    for (QAction *action : Choices()) {
      if (action->isChecked()) checked.push_back(action->text().remove('&'));
    }
    return checked;
  }
  QString DescriptionOf(TButton *button) const {
    return QAccessible::queryAccessibleInterface(WidgetOf(*button))->text(QAccessible::Description);
  }

  // Chooses "Autre…" and runs `answer` on the dialog once it shows, as the user would answer it.
  void AnswerOther(const std::function<void(QDialog &)> &answer) {
    bool answered = false;
    // Set before the click, because the click is expected to return only once the dialog is
    // closed; the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget(); }, kDeadlineMs));
      auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      answer(*dialog);
      // A failed ASSERT above leaves only this lambda, so the flag stays false and the test also
      // fails after the click.
      answered = true;
    });
    form_->Autre1->Click();
    EXPECT_TRUE(answered);
  }

  // Types `text` in the dialog's field and confirms it.
  static void Type(QDialog &dialog, const QString &text) {
    auto *field = dialog.findChild<QLineEdit *>();
    // The field opens with the current pitch; selected, it is replaced by the typed text instead
    // of being added to.
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
  }

  std::unique_ptr<TForm1> form_;
};

TEST_F(ConcertPitch, OffersItsChoicesExclusivelyStartingAt440) {
  const char *captions[] = {"la = 415 Hz", "la = 430 Hz", "la = 432 Hz", "la = 435 Hz",
                            "la = 438 Hz", "la = 439 Hz", "la = 440 Hz", "la = 441 Hz",
                            "la = 442 Hz", "la = 443 Hz", "la = 444 Hz", "la = 446 Hz",
                            "Autre…"};
  const QList<QAction *> choices = Choices();
  // Stops the test on a different count, since the loop indexes captions by the menu's size.
  ASSERT_EQ(choices.size(), std::size(captions));
  for (int i = 0; i < choices.size(); ++i) {
    EXPECT_EQ(choices[i]->text().remove('&'), QString::fromUtf8(captions[i]));
    EXPECT_TRUE(choices[i]->isCheckable());
  }
  EXPECT_EQ(Checked(), std::vector<QString>{"la = 440 Hz"});
  EXPECT_EQ(form_->ConcertA(), 440.0);
}

// A screen reader hears each choice in words ("Hz" is read letter by letter), checked or not as
// shown, and chooses it as the user would.
TEST_F(ConcertPitch, ScreenReadersHearTheChoicesInWords) {
  QAccessibleInterface *menu =
      QAccessible::queryAccessibleInterface(ActionOf(*form_->Diapason1)->menu());
  ASSERT_EQ(menu->childCount(), 13);
  // Children follow the menu's order from zero: 8 is 442, and 6 is 440, the choice checked at the
  // start.
  QAccessibleInterface *la442 = menu->child(8);
  EXPECT_EQ(la442->text(QAccessible::Name), "la 442 hertz");
  EXPECT_EQ(menu->child(6)->text(QAccessible::Name), "la 440 hertz");
  EXPECT_TRUE(menu->child(6)->state().checked);
  EXPECT_TRUE(la442->state().checkable);
  EXPECT_FALSE(la442->state().checked);
  ASSERT_NE(la442->actionInterface(), nullptr);
  la442->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(form_->ConcertA(), 442.0);
  EXPECT_TRUE(la442->state().checked);
  EXPECT_FALSE(menu->child(6)->state().checked);
  // Still found by its drawn caption, so the words given to screen readers have not replaced it.
  EXPECT_EQ(Choice("la = 442 Hz"), la442->object()) << "the caption changed";
}

TEST_F(ConcertPitch, AChoiceTunesEveryNoteAndTheDescriptions) {
  Choice("la = 442 Hz")->trigger();
  EXPECT_EQ(Checked(), std::vector<QString>{"la = 442 Hz"});
  // The low E's 82.41 Hz times 442/440 is 82.78, told as 82,8.
  EXPECT_EQ(DescriptionOf(form_->Button1), QString::fromUtf8("sixième corde, mi grave, 82,8 hertz"));
  EXPECT_EQ(DescriptionOf(form_->Button6), QString::fromUtf8("première corde, mi aigu, 331,1 hertz"));
  QTest::mouseClick(WidgetOf(*form_->Button1), Qt::LeftButton);
  // The same sound file is asked for, with the ratio to 440, about 1.0045, beside it.
  EXPECT_EQ(RecordedRequests(), (std::vector<SoundRequest>{{"1_MI1.wav", SND_ASYNC, 442.0 / 440}}));
  Choice("la = 440 Hz")->trigger();
  // Back at 440 the first figure returns, so a change of pitch does not build on the one before.
  EXPECT_EQ(DescriptionOf(form_->Button1), QString::fromUtf8("sixième corde, mi grave, 82,4 hertz"));
}

// A value the dialog refuses is said so and never taken; the dialog stays for another.
TEST_F(ConcertPitch, TheOtherChoiceTakesATypedValueAndRefusesAWrongOne) {
  AnswerOther([&](QDialog &dialog) {
    EXPECT_EQ(dialog.findChild<QLineEdit *>()->text(), "440");
    bool refused = false;
    // A second timer, set before typing, because the refusal's message is modal too: Type returns
    // only after it is accepted.
    QTimer::singleShot(0, [&] {
      // The pitch dialog is itself an active modal widget, so the wait is for a different one.
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() != &dialog; },
                                  kDeadlineMs));
      auto *message = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      ASSERT_NE(message, nullptr);
      EXPECT_TRUE(message->text().contains(QString::fromUtf8("de 400,0 à 480,0 Hz")));
      EXPECT_EQ(form_->ConcertA(), 440.0) << "the refused value was taken";
      refused = true;
      message->accept();
    });
    Type(dialog, "500");
    EXPECT_TRUE(refused);
    EXPECT_TRUE(dialog.isVisible());
    Type(dialog, "442,5");
  });
  EXPECT_EQ(form_->ConcertA(), 442.5);
  // No listed choice stands for 442.5, so the check rests on "Autre…" itself.
  EXPECT_EQ(Checked(), std::vector<QString>{QString::fromUtf8("Autre…")});
  EXPECT_EQ(DescriptionOf(form_->Button2), QString::fromUtf8("cinquième corde, la, 110,6 hertz"));

  // A listed value typed there checks its own choice; cancelled, nothing changes.
  AnswerOther([&](QDialog &dialog) { Type(dialog, "415"); });
  EXPECT_EQ(Checked(), std::vector<QString>{"la = 415 Hz"});
  AnswerOther([&](QDialog &dialog) {
    // 430 is in range and listed, so only the cancelling can keep it from being taken.
    dialog.findChild<QLineEdit *>()->setText("430");
    dialog.reject();
  });
  EXPECT_EQ(form_->ConcertA(), 415.0);
  // The check must be back on 415, not left on the "Autre…" that was clicked.
  EXPECT_EQ(Checked(), std::vector<QString>{"la = 415 Hz"});
}

}  // namespace
