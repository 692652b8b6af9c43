// Option › "Écouter la guitare…" in process, with no sound server: nothing to listen to.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

#include <cstdlib>
#include <memory>

#include "app/form1.h"
#include "platform/ui/application.h"
#include "platform/ui/input_hold.h"
#include "platform/ui/testing.h"
#include "tests/support/audio_files.h"

namespace {

constexpr int kDeadlineMs = 5000;

bool SaysNoMicrophone(const TListeningForm &listening) {
  return listening.Reading1->Caption().starts_with("Aucun micro trouv\xE9");
}

class ListeningForm : public testing::Test {
 protected:
  ListeningForm() : form_(NewForm<TForm1>(Application)) {
    ::setenv("PULSE_SERVER", ("unix:" + (folder_.path() / "none").string()).c_str(), 1);
    Form1 = form_.get();
  }
  ~ListeningForm() override {
    Form1 = nullptr;
    ::unsetenv("PULSE_SERVER");
  }

  test_support::TempDir folder_;
  std::unique_ptr<TForm1> form_;
};

// Nothing of it exists before it is asked for; then it tells that there is no microphone, and
// nothing else, to the eye and to screen readers.
TEST_F(ListeningForm, OpensOnDemandAndSaysWhenThereIsNoMicrophone) {
  EXPECT_EQ(form_->ListeningForm(), nullptr);
  form_->Ecouterlaguitare1->Click();
  TListeningForm *listening = form_->ListeningForm();
  ASSERT_NE(listening, nullptr);
  QMainWindow *window = WindowOf(*listening);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Écoute – Tivarel"));
  EXPECT_FALSE(window->isModal());
  EXPECT_EQ(window->focusWidget(), WidgetOf(*listening->Reading1))
      << "the reading does not hold the focus, where a screen reader follows it";
  EXPECT_TRUE(QTest::qWaitFor([&] { return SaysNoMicrophone(*listening); }, kDeadlineMs))
      << listening->Reading1->Caption();
  EXPECT_EQ(listening->Reading1->Caption(),
            "Aucun micro trouv\xE9 : choisissez une entr\xE9"
            "e dans les r\xE9glages du son du bureau");
  EXPECT_FALSE(WidgetOf(*listening->Needle1)->isVisible());
  EXPECT_EQ(listening->Figures1->Caption(), "");
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(WidgetOf(*listening->Reading1))
                  ->text(QAccessible::Name)
                  .startsWith(QString::fromUtf8("Aucun micro trouvé")));

  // Closed, it stops listening; asked for again, the same window listens again.
  window->close();
  EXPECT_FALSE(listening->Timer1->Enabled());
  form_->Ecouterlaguitare1->Click();
  EXPECT_EQ(form_->ListeningForm(), listening);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(listening->Timer1->Enabled());
  window->close();
}

// A repeated note or the arpeggio holds the main window's input: the listening window still shows
// what it hears meanwhile.
TEST_F(ListeningForm, KeepsShowingWhatItHearsWhileASequenceHoldsTheMainWindow) {
  form_->Ecouterlaguitare1->Click();
  TListeningForm *listening = form_->ListeningForm();
  const ui::HandlerRun held;  // nothing has run on the window's thread since the click
  EXPECT_TRUE(QTest::qWaitFor([&] { return SaysNoMicrophone(*listening); }, kDeadlineMs))
      << listening->Reading1->Caption();
  WindowOf(*listening)->close();
}

}  // namespace
