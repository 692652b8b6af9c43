// Option › Accordage: the tunings, one at a time, standard at every start.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QFontMetrics>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/form1.h"
#include "platform/ui/application.h"
#include "platform/ui/testing.h"
#include "tests/support/sound_recorder.h"
#include "tests/tuning/expected_tunings.h"

namespace {

// Drives the tuning menu through its own actions, then reads back the check marks, button
// captions, accessible descriptions and recorded sound requests. The fixture gives each test a new
// form, published through the global Form1, and an emptied recorder, so no choice or sound carries
// over. A menu position doubles as the index into the expected table and into tuning::kTunings, so
// all three must keep the same order.
class TuningMenu : public testing::Test {
 protected:
  TuningMenu() : form_(NewForm<TForm1>(Application)) {
    Form1 = form_.get();
    ResetRecorder();
  }
  // The body runs before form_ is destroyed, so Form1 never points at a dead form.
  ~TuningMenu() override { Form1 = nullptr; }

  QList<QAction *> Choices() const { return ActionOf(*form_->Accordage1)->menu()->actions(); }
  std::vector<QString> Checked() const {
    std::vector<QString> checked;
    for (QAction *action : Choices()) {
      // The mnemonic marker is dropped to compare plain captions: "&Ré grave (drop D)" becomes "Ré
      // grave (drop D)".
      if (action->isChecked()) checked.push_back(action->text().remove('&'));
    }
    return checked;
  }
  // Sixth string first; Captions() keeps this order, and the expected texts are matched by
  // position.
  std::vector<TButton *> StringButtons() const {
    return {form_->Button1, form_->Button2, form_->Button3,
            form_->Button4, form_->Button5, form_->Button6};
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (TButton *button : StringButtons()) {
      captions.push_back(ButtonOf(*button)->text().toStdString());
    }
    return captions;
  }
  static std::vector<std::string> Texts(const std::array<const char *, 6> &texts) {
    return {texts.begin(), texts.end()};
  }
  QString DescriptionOf(TButton *button) const {
    return QAccessible::queryAccessibleInterface(WidgetOf(*button))->text(QAccessible::Description);
  }

  std::unique_ptr<TForm1> form_;
};

TEST_F(TuningMenu, OffersEveryTuningExclusivelyStartingInStandard) {
  const QList<QAction *> choices = Choices();
  // Fatal on a mismatch, because the loops below index the expected table by menu position.
  ASSERT_EQ(choices.size(), std::size(kExpectedTunings));
  for (int i = 0; i < choices.size(); ++i) {
    EXPECT_EQ(choices[i]->text().remove('&'), QString::fromUtf8(kExpectedTunings[i].caption));
    EXPECT_TRUE(choices[i]->isCheckable());
  }
  EXPECT_EQ(Checked(), std::vector<QString>{"Standard"});
  // Compares addresses, not contents: the form must refer to the shared tuning itself, so a copy
  // with equal notes would fail.
  EXPECT_EQ(&form_->Tuning(), &tuning::kStandardTuning);
  // From the keyboard: Alt+O, C, R.
  EXPECT_EQ(ActionOf(*form_->Accordage1)->text(), "A&ccordage");
  EXPECT_EQ(choices[1]->text(), QString::fromUtf8("&Ré grave (drop D)"));
  // Backwards, because standard is already checked: each trigger then makes a real change, and the
  // last one returns to standard.
  for (int i = choices.size() - 1; i >= 0; --i) {
    choices[i]->trigger();
    EXPECT_EQ(Checked(), std::vector<QString>{QString::fromUtf8(kExpectedTunings[i].caption)});
    EXPECT_EQ(&form_->Tuning(), &tuning::kTunings[i]);
  }
}

// Each choice recaptions the six buttons in the notation in force, and each caption still fits.
TEST_F(TuningMenu, ButtonsShowTheTuningsNotesInBothNotations) {
  const auto fits = [](TButton *button) {
    const QPushButton *widget = ButtonOf(*button);
    // Keeps four pixels free on each side: a 30-pixel text needs a button at least 38 wide.
    return QFontMetrics(widget->font()).horizontalAdvance(widget->text()) + 2 * 4 <=
           widget->width();
  };
  for (int i = 0; i < Choices().size(); ++i) {
    SCOPED_TRACE(kExpectedTunings[i].name);
    Choices()[i]->trigger();
    EXPECT_EQ(Captions(), Texts(kExpectedTunings[i].letters));
    form_->Notationlatine1->Click();
    EXPECT_EQ(Captions(), Texts(kExpectedTunings[i].solfege));
    for (TButton *button : StringButtons()) EXPECT_TRUE(fits(button)) << button->Caption();
    // Back to letters, which the next round expects first.
    form_->Notationanglosaxonne1->Click();
  }
  Choices()[0]->trigger();
  EXPECT_EQ(Captions(), Texts(kExpectedTunings[0].letters));
}

// The descriptions and the notes follow the tuning, with the concert pitch in force; back in
// standard, the buttons play their files as they always have.
TEST_F(TuningMenu, DescriptionsAndNotesFollowTheTuningAndTheConcertPitch) {
  Choices()[2]->trigger();  // a half step down
  EXPECT_EQ(DescriptionOf(form_->Button1), QString::fromUtf8("sixième corde, mi bémol, 77,8 hertz"));
  EXPECT_EQ(DescriptionOf(form_->Button4), QString::fromUtf8("troisième corde, sol bémol, 185 hertz"));
  // The pitch is picked by its caption; were none to match, the pitch would stay put and the 78,1
  // below would fail.
  for (QAction *choice : ActionOf(*form_->Diapason1)->menu()->actions()) {
    if (choice->text().remove('&') == "la = 442 Hz") choice->trigger();
  }
  EXPECT_EQ(DescriptionOf(form_->Button1), QString::fromUtf8("sixième corde, mi bémol, 78,1 hertz"));
  QTest::mouseClick(WidgetOf(*form_->Button1), Qt::LeftButton);
  ASSERT_EQ(RecordedRequests().size(), 1u);
  EXPECT_EQ(RecordedRequests()[0].name, "1_MI1.wav");
  // The recording is kept and only its speed changes: 442/440 for the pitch times a semitone down,
  // about 1.0045 × 0.9439 = 0.948.
  EXPECT_NEAR(RecordedRequests()[0].pitch_ratio, 442.0 / 440 * std::exp2(-1 / 12.0), 1e-12);

  Choices()[0]->trigger();
  // The concert pitch outlives the change of tuning: 82.41 × 442/440 gives 82.8.
  EXPECT_EQ(DescriptionOf(form_->Button1), QString::fromUtf8("sixième corde, mi grave, 82,8 hertz"));
  // Drops the first click's request, since the list below must hold exactly one.
  ResetRecorder();
  QTest::mouseClick(WidgetOf(*form_->Button6), Qt::LeftButton);
  EXPECT_EQ(RecordedRequests(), (std::vector<SoundRequest>{{"6_MI3.wav", SND_ASYNC, 442.0 / 440}}));
}

}  // namespace
