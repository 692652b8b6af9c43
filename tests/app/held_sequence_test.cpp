// A synchronous sequence holds the window: meanwhile the window stays alive, the user's input
// waits for the sequence to end, and closing the window ends the sequence.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/form1.h"
#include "platform/sound/life_cycle.h"
#include "platform/sound/sound_call.h"
#include "platform/ui/application.h"
#include "platform/ui/input_hold.h"
#include "platform/ui/testing.h"
#include "tests/support/sound_recorder.h"

namespace {

constexpr int kDeadlineMs = 5000;

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

class HeldSequence : public testing::Test {
 protected:
  HeldSequence() : form_(NewForm<TForm1>(Application)) {
    Form1 = form_.get();
    ResetRecorder();
    window()->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window()));
    form_->CheckBox1->SetChecked(true);
  }
  ~HeldSequence() override {
    ResetRecorder();
    Form1 = nullptr;
  }

  QMainWindow *window() const { return WindowOf(*form_); }
  QWindow *native() const { return window()->windowHandle(); }

  // Clicks a control as the display does: through the window, not straight to the widget.
  void Click(TControl *control) const {
    const QWidget *widget = WidgetOf(*control);
    QTest::mouseClick(native(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(window(), widget->rect().center()));
  }

  // Makes `during` run in the first wait of the next sequence, as the window's events would.
  void DuringTheFirstWait(std::function<void()> during) {
    sound::SetSyncWaitHook([this, during = std::move(during)](std::chrono::milliseconds longest) {
      if (!waited_) {
        waited_ = true;
        during();
      }
      ui::LetEventsThrough(longest);
    });
  }

  static std::vector<SoundRequest> Repeated(const std::string &note) {
    std::vector<SoundRequest> requests;
    for (int i = 0; i < 4; ++i) {
      requests.push_back({note, SND_SYNC});
      requests.push_back({"MUTE.wav", SND_SYNC});
    }
    return requests;
  }

  std::unique_ptr<TForm1> form_;
  bool waited_ = false;
};

TEST_F(HeldSequence, WhileItPlaysTheWindowPaintsAndRunsTimersButClicksWaitThenComeInOrder) {
  PaintCounter paints;
  window()->centralWidget()->installEventFilter(&paints);
  bool timer_fired = false;
  QTimer::singleShot(0, [&timer_fired] { timer_fired = true; });
  DuringTheFirstWait([&] {
    Click(form_->CheckBox1);  // cleared, but only once the sequence has ended
    Click(form_->Button6);
    Click(form_->Button1);
    const int before = paints.count;
    window()->centralWidget()->update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count > before; }, kDeadlineMs))
        << "no repaint during the wait";
    EXPECT_TRUE(timer_fired) << "no timer during the wait";
    EXPECT_TRUE(form_->CheckBox1->Checked()) << "the box changed during the wait";
    EXPECT_EQ(RecordedRequests(), (std::vector<SoundRequest>{{"2_LA1.wav", SND_SYNC}}))
        << "a click was acted on during the wait";
  });
  Click(form_->Button2);
  ASSERT_TRUE(waited_);

  // Once the sequence has ended, the clicks come in the order they were made, without any
  // further event to wake the loop: the box first, so that E3 and E1 play once each.
  std::vector<SoundRequest> expected = Repeated("2_LA1.wav");
  expected.push_back({"6_MI3.wav", SND_ASYNC});
  expected.push_back({"1_MI1.wav", SND_ASYNC});
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return RecordedRequests().size() >= expected.size(); }, kDeadlineMs))
      << "the held clicks never came";
  EXPECT_EQ(RecordedRequests(), expected);
  EXPECT_FALSE(form_->CheckBox1->Checked());
  window()->centralWidget()->removeEventFilter(&paints);
}

TEST_F(HeldSequence, AnAccessKeyAndQuitterWaitForTheSequenceToEnd) {
  DuringTheFirstWait([&] {
    QTest::keyClick(native(), Qt::Key_M, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(BarOf(*form_->MainMenu1)->activeAction(), nullptr) << "the menu opened meanwhile";
    QTest::keyClick(native(), Qt::Key_Q);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window()->isVisible()) << "Quitter was chosen meanwhile";
  });
  Click(form_->Button2);
  ASSERT_TRUE(waited_);
  EXPECT_EQ(RecordedRequests(), Repeated("2_LA1.wav")) << "the sequence did not play whole";
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window()->isVisible(); }, kDeadlineMs))
      << "Alt+M then Q never reached Quitter";
}

TEST_F(HeldSequence, ACloseDuringAWaitEndsTheSequenceAndClosesTheWindowOnceTheHandlerReturns) {
  form_->OnCloseRequest = sound::EndPlaying;
  bool visible_after_close = false;
  DuringTheFirstWait([&] {
    Click(form_->Button6);  // made before the close: not acted on
    native()->close();      // as the window manager asks it
    visible_after_close = window()->isVisible();
  });
  Click(form_->Button2);
  ASSERT_TRUE(waited_);
  EXPECT_TRUE(visible_after_close) << "the window closed under the running handler";
  EXPECT_FALSE(window()->isVisible()) << "the window did not close once the handler returned";
  QCoreApplication::processEvents();
  // The close stops the note (once as the window is asked to close, once as it closes).
  EXPECT_EQ(RecordedRequests(),
            (std::vector<SoundRequest>{{"2_LA1.wav", SND_SYNC}, kStopRequest, kStopRequest}))
      << "the sequence went on after the close, or the held click was acted on";
}

TEST_F(HeldSequence, AHandlerCalledWhileAnotherRunsWaitsForItsTurn) {
  DuringTheFirstWait([&] {
    ButtonOf(*form_->Button6)->click();  // as an assistive technology presses it
    EXPECT_EQ(RecordedRequests().size(), 1u) << "a second handler ran inside the first";
  });
  Click(form_->Button2);
  ASSERT_TRUE(waited_);
  EXPECT_TRUE(QTest::qWaitFor([&] { return RecordedRequests().size() == 16u; }, kDeadlineMs))
      << "the second handler never ran";
  EXPECT_EQ(RecordedRequests().at(8), (SoundRequest{"6_MI3.wav", SND_SYNC}));
}

// Stop means stop: the rest of the sequence plays nothing, the clicks made before Échap are
// dropped, and the next click after it plays at once.
TEST_F(HeldSequence, EchapStopsTheSequenceAndDropsWhatWasClickedMeanwhile) {
  ui::OnStopKeyWhileHeld([] {
    sound::StopHeldSequence();
    ui::AfterHandler(sound::ResumeAfterStop);
  });
  DuringTheFirstWait([&] {
    Click(form_->Button6);  // made before Échap: dropped
    QTest::keyClick(native(), Qt::Key_Escape);
    Click(form_->Button1);  // made after it, while the sequence winds down: dropped too
  });
  Click(form_->Button2);
  ASSERT_TRUE(waited_);
  QCoreApplication::processEvents();
  EXPECT_EQ(RecordedRequests(), (std::vector<SoundRequest>{{"2_LA1.wav", SND_SYNC}, kStopRequest}))
      << "the sequence went on after Échap, or a held click was acted on";
  form_->CheckBox1->SetChecked(false);
  Click(form_->Button3);
  EXPECT_EQ(RecordedRequests().back(), (SoundRequest{"3_RE2.wav", SND_ASYNC}));
  ui::OnStopKeyWhileHeld(nullptr);
}

// Who cannot see the sound going on hears why the keys typed meanwhile wait: told once a
// sequence, at the first key that would do something, whether a key or an access key.
TEST_F(HeldSequence, TheFirstKeyTypedMeanwhileIsToldOnceASequence) {
  int told = 0;
  ui::OnFirstKeyHeld([&told] { ++told; });
  DuringTheFirstWait([&] {
    QTest::keyClick(native(), Qt::Key_Shift);
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 0) << "a modifier alone was told";
    QTest::keyClick(native(), Qt::Key_Tab);
    QTest::keyClick(native(), Qt::Key_Tab);
  });
  Click(form_->Button2);
  ASSERT_TRUE(waited_);
  QCoreApplication::processEvents();
  EXPECT_EQ(told, 1);

  waited_ = false;
  DuringTheFirstWait([&] { QTest::keyClick(native(), Qt::Key_O, Qt::AltModifier); });
  Click(form_->Button3);
  ASSERT_TRUE(waited_);
  QCoreApplication::processEvents();
  EXPECT_EQ(told, 2) << "the next sequence's access key was not told";
  ui::OnFirstKeyHeld(nullptr);
}

}  // namespace
