// The listening window fed generated notes in process, through the session it reads: what it
// shows of a reading, during the note and once it has died.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <array>
#include <cmath>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/form1.h"
#include "platform/ui/application.h"
#include "platform/ui/strum_strings.h"
#include "platform/ui/testing.h"
#include "platform/ui/tuning_needle.h"
#include "platform/ui/tuning_trace.h"
#include "tests/listening/signals.h"
#include "tests/support/sound_recorder.h"

namespace {

// Samples per second of every signal the tests generate, and also the rate the fixture announces
// to the session. The two have to agree: 110 Hz generated at 48000 but announced as 24000 would be
// heard as 55 Hz.
constexpr int kRate = 48000;
constexpr int kDeadlineMs = 5000;
// Captions hold one byte per accented letter. The literal is cut after \xE9 because a hex escape
// swallows every hex digit that follows, and the next letter, c, is one.
constexpr const char *kListening =
    "J'\xE9"
    "coute\x85";

// A plucked string `cents` away from the note of string `position` at 440 Hz.
std::vector<float> Pluck(double hz, double cents, double seconds = 1.5) {
  // An octave is 1200 cents, so an offset in cents multiplies the frequency by 2^(cents/1200): 110
  // Hz at -7 cents becomes about 109.56 Hz.
  return listening_test::PluckedNote({.hz = hz * std::exp2(cents / 1200)}, seconds, kRate);
}

std::vector<float> Silence(double seconds) {
  return std::vector<float>(std::size_t(seconds * kRate), 0.0f);
}

// The main window and its listening window, whose session the test feeds in place of a
// microphone.
class HeardReading : public testing::Test {
 protected:
  // The input hook has to be in place before the click, because the click opens the listening
  // window and hands its session to the hook. The hook returns an empty pointer since no capture
  // has to be kept alive, so the test itself then announces the input as listening at kRate.
  HeardReading() : form_(NewForm<TForm1>(Application)) {
    Form1 = form_.get();
    ResetRecorder();
    UseListeningInput([this](listening::Session &session) {
      session_ = &session;
      return std::shared_ptr<void>();
    });
    form_->Ecouterlaguitare1->Click();
    listening_ = form_->ListeningForm();
    session_->InputChanged(listening::Input::Listening, kRate);
  }
  // The hook captures this fixture, so it is removed before the fixture goes. Closing the window
  // comes first, while form_ still exists; form_ is destroyed after this body, when Form1 no
  // longer points to it.
  ~HeardReading() override {
    WindowOf(*listening_)->close();
    UseListeningInput(nullptr);
    Form1 = nullptr;
  }

  // Feeds `samples` in blocks as a capture would, letting the window draw between them; whether
  // the reading ever went blank meanwhile.
  void Hear(const std::vector<float> &samples) {
    // A tenth of a second, 4800 samples: a 1.5 s note of 72000 samples goes in as 15 blocks. The
    // last block is cut to what remains when the length is not a multiple.
    constexpr std::size_t kBlock = kRate / 10;
    for (std::size_t at = 0; at < samples.size(); at += kBlock) {
      session_->Heard(std::span(samples).subspan(at, std::min(kBlock, samples.size() - at)));
      // Runs the event loop so that the window can refresh. The caption is noted once per block,
      // so one that came and went within the same wait is not recorded.
      QTest::qWait(5);
      captions_.insert(listening_->Reading1->Caption());
    }
  }

  // Runs the event loop until the condition holds, and returns false after kDeadlineMs. A label
  // can change after Heard has returned, so tests poll for a caption rather than compare it at
  // once.
  bool WaitFor(const std::function<bool()> &shown) { return QTest::qWaitFor(shown, kDeadlineMs); }

  // The whole caption has to match, so a pattern ending in "juste" also rules out anything written
  // after it.
  bool Reads(const std::string &pattern) {
    return std::regex_match(listening_->Reading1->Caption(), std::regex(pattern));
  }

  std::unique_ptr<TForm1> form_;
  // Neither pointer owns anything: listening_ comes from form_, and session_ is filled in by the
  // hook during the click in the constructor, which uses it straight afterwards.
  TListeningForm *listening_ = nullptr;
  listening::Session *session_ = nullptr;
  std::set<std::string> captions_;  // every reading shown while hearing
};

// Compares the colour set in the widget's palette, not the pixels drawn.
QColor TextColour(const TControl &control) {
  return WidgetOf(control)->palette().color(QPalette::WindowText);
}

TEST_F(HeardReading, KeepsTheLastReadingAsPastOnceTheNoteDies) {
  ASSERT_TRUE(WaitFor([&] { return listening_->Reading1->Caption() == kListening; }));
  // Taken before any note is fed, so it is the colour of a present, undimmed text, which the later
  // comparisons rely on.
  const QColor plain = TextColour(*listening_->Reading1);
  Hear(Pluck(110.0, -7.0));
  // The caption writes one decimal after a comma. The pattern accepts any value below ten, so the
  // test fixes the string and the direction but not the exact estimate.
  ASSERT_TRUE(WaitFor([&] { return Reads("A1, 5e corde, [0-9],[0-9] cents trop bas"); }))
      << listening_->Reading1->Caption();

  Hear(Silence(4.0));
  ASSERT_TRUE(WaitFor([&] {
    // Four seconds of silence may show as 3 or 4, since the age is in whole seconds and the last
    // reading need not fall exactly at the end of the note.
    return std::regex_match(listening_->Status1->Caption(),
                            std::regex("derni\xE8re mesure, il y a [34] s"));
  })) << listening_->Status1->Caption();
  EXPECT_TRUE(Reads("A1, 5e corde, [0-9],[0-9] cents trop bas")) << "the past reading went";
  EXPECT_NE(TextColour(*listening_->Reading1), plain) << "the past reading is not dimmed";
  EXPECT_TRUE(static_cast<ui::TuningNeedleWidget *>(WidgetOf(*listening_->Needle1))->Past());

  // The next note takes its place at once, as present.
  Hear(Pluck(329.63, 0.0));
  ASSERT_TRUE(WaitFor([&] { return Reads("E3, 1re corde, juste"); }))
      << listening_->Reading1->Caption();
  EXPECT_EQ(listening_->Status1->Caption(), "");
  EXPECT_EQ(TextColour(*listening_->Reading1), plain);
  // Hear notes the caption from the first block on, when the window may not have a reading yet, so
  // that waiting text is allowed. Everything else seen has to name one of the two strings: a blank
  // or a stray note in between fails here.
  captions_.erase(kListening);
  for (const std::string &caption : captions_) {
    EXPECT_TRUE(std::regex_match(caption, std::regex("(A1, 5e|E3, 1re) corde, .*"))) << caption;
  }
}

TEST_F(HeardReading, TracesTheReadingsOfTheLatestSeconds) {
  Hear(Pluck(146.83, 12.0));
  Hear(Pluck(196.0, -20.0));
  const auto *trace = static_cast<ui::TuningTraceWidget *>(WidgetOf(*listening_->Trace1));
  // No more sound is fed after this, so the snapshot is what the widget has to arrive at. The
  // values are then compared exactly, without tolerance.
  const listening::Snapshot snapshot = session_->Latest();
  ASSERT_TRUE(WaitFor([&] { return trace->Points().size() == snapshot.trace.size(); }));
  std::set<int> strings;
  for (std::size_t i = 0; i < snapshot.trace.size(); ++i) {
    EXPECT_EQ(trace->Points()[i].cents, snapshot.trace[i].cents);
    EXPECT_EQ(trace->Points()[i].seconds_ago, snapshot.trace[i].seconds_ago);
    EXPECT_EQ(trace->Points()[i].string, snapshot.trace[i].position);
    strings.insert(trace->Points()[i].string);
  }
  // 146.83 Hz is D2, the 4th string, and 196 Hz is G2, the 3rd. This also fails on an empty trace,
  // for which the loop above would check nothing.
  EXPECT_EQ(strings, (std::set<int>{3, 4})) << "not both notes in the trace";
}

struct VerdictCase {
  double cents;
  const char *words;
};

// Words and colour differ each way, so that neither alone carries the verdict.
TEST_F(HeardReading, SaysWhichWayToTurnInWordsAndColour) {
  const VerdictCase cases[] = {
      {-15.0, "trop bas : tendez la corde"},
      {0.0, "juste"},
      {15.0, "trop haut : d\xE9tendez la corde"},
  };
  // Starts with the colour of ordinary text, so that three distinct verdict colours bring the set
  // to four; any two alike would leave three or fewer.
  std::set<QRgb> colours{TextColour(*listening_->Reading1).rgb()};
  for (const VerdictCase &verdict : cases) {
    // The same string each time, at about 109.05, 110 and 110.96 Hz. The half second of silence
    // below separates one note from the next.
    Hear(Pluck(110.0, verdict.cents));
    EXPECT_TRUE(WaitFor([&] { return listening_->Verdict1->Caption() == verdict.words; }))
        << listening_->Verdict1->Caption();
    colours.insert(TextColour(*listening_->Verdict1).rgb());
    Hear(Silence(0.5));
  }
  EXPECT_EQ(colours.size(), 4u) << "two verdicts, or a verdict and the text, share a colour";
}

TEST_F(HeardReading, SaysWhenTheSoundIsTooWeakToRead) {
  // Noise at a level too low for a reading, yet enough for the window to say that the signal is
  // weak. The plucked note that follows has to clear the message.
  Hear(listening_test::WhiteNoise(0.003, 1.5, kRate));
  EXPECT_TRUE(WaitFor([&] { return listening_->Weak1->Caption() == "Signal trop faible"; }));
  Hear(Pluck(110.0, 0.0));
  EXPECT_TRUE(WaitFor([&] { return listening_->Weak1->Caption().empty(); }));
}

// The button plays what the main window's button for that string plays, once.
TEST_F(HeardReading, PlaysTheNoteOfTheStringLastHeard) {
  const QPushButton *play = ButtonOf(*listening_->Play1);
  EXPECT_FALSE(play->isEnabled()) << "nothing heard yet";
  EXPECT_EQ(play->text(), "&Jouer la note");
  Hear(Pluck(146.83, 5.0));
  ASSERT_TRUE(WaitFor([&] { return play->isEnabled(); }));
  QTest::mouseClick(ButtonOf(*listening_->Play1), Qt::LeftButton);
  // Calls the main window's handler directly, to have a second request to compare with. The repeat
  // box is not ticked, so each of the two gives a single request, and two in all shows that the
  // button played once.
  form_->Button3Click(nullptr);
  ASSERT_EQ(RecordedRequests().size(), 2u);
  EXPECT_EQ(RecordedRequests()[0], RecordedRequests()[1]);
  EXPECT_EQ(RecordedRequests()[0].name, "3_RE2.wav");
}

// From the reading, which holds the focus, Tab goes to the button.
TEST_F(HeardReading, TabGoesFromTheReadingToTheButton) {
  Hear(Pluck(110.0, 0.0));
  // Tab passes over a disabled button, and this one stays disabled until a string has been heard.
  ASSERT_TRUE(WaitFor([&] { return ButtonOf(*listening_->Play1)->isEnabled(); }));
  QMainWindow *window = WindowOf(*listening_);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  EXPECT_EQ(window->focusWidget(), WidgetOf(*listening_->Reading1));
  QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(window->focusWidget(), ButtonOf(*listening_->Play1));
}

TEST_F(HeardReading, EchapStopsTheSoundAndCtrlWCloses) {
  QMainWindow *window = WindowOf(*listening_);
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_Escape);
  // Exactly one stop request, and the window stays open: Escape acts on the sound, Ctrl+W on the
  // window.
  EXPECT_EQ(RecordedRequests(), std::vector<SoundRequest>{kStopRequest});
  EXPECT_TRUE(window->isVisible());
  QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(listening_->Timer1->Enabled()) << "still listening once closed";
}

std::string NameOf(const TControl &control) {
  return QAccessible::queryAccessibleInterface(WidgetOf(control))
      ->text(QAccessible::Name)
      .toStdString();
}

// Names are UTF-8 here, unlike captions, so these patterns spell accented letters directly where
// caption patterns use single-byte escapes.
bool Named(const TControl &control, const std::string &pattern) {
  return std::regex_match(NameOf(control), std::regex(pattern));
}

// What a screen reader reads of each label is written for the ear, while the captions stay as
// they are: ordinals, units and seconds in words, no colon to be read out.
TEST_F(HeardReading, ScreenReadersReadEachLabelWrittenForTheEar) {
  Hear(Pluck(110.0, -7.0));
  ASSERT_TRUE(WaitFor([&] {
    // The decimal is optional in the spoken form, whereas the caption pattern below requires it.
    return Named(*listening_->Reading1, "A1, cinquième corde, [0-9]+(,[0-9])? cents trop bas");
  })) << NameOf(*listening_->Reading1);
  EXPECT_TRUE(Reads("A1, 5e corde, [0-9],[0-9] cents trop bas"));
  EXPECT_TRUE(Named(*listening_->Verdict1, "trop bas, tendez la corde"));
  EXPECT_EQ(listening_->Verdict1->Caption(), "trop bas : tendez la corde");
  EXPECT_TRUE(WaitFor([&] {
    return Named(*listening_->Figures1,
                 "la 440 hertz, cible 110 hertz, entendu "
                 "[0-9]+(,[0-9])? hertz, moins [0-9]+(,[0-9])? cents");
  })) << NameOf(*listening_->Figures1);

  Hear(Silence(4.0));
  ASSERT_TRUE(WaitFor([&] {
    return Named(*listening_->Status1, "dernière mesure, il y a [34] secondes");
  })) << NameOf(*listening_->Status1);
  EXPECT_TRUE(std::regex_match(listening_->Status1->Caption(),
                               std::regex("derni\xE8re mesure, il y a [34] s")));
}

// Whatever a label says, it fits in it: at the least size, and grown.
void ExpectNothingCut(const TListeningForm &listening) {
  for (const TLabel *label : {listening.Reading1, listening.Verdict1, listening.Status1,
                              listening.Figures1, listening.Weak1}) {
    const auto *shown = static_cast<const QLabel *>(WidgetOf(*label));
    const QFontMetrics metrics(shown->font());
    // A label that wraps needs the height of its text broken at the current width; one that does
    // not needs a single line. Width is checked just for the latter, since wrapped text goes on to
    // the next line.
    const int height = shown->wordWrap() ? shown->heightForWidth(shown->width()) : metrics.height();
    EXPECT_LE(height, shown->height()) << label->Caption();
    if (!shown->wordWrap()) {
      EXPECT_LE(metrics.horizontalAdvance(shown->text()), shown->width()) << label->Caption();
    }
  }
  const QPushButton *play = ButtonOf(*listening.Play1);
  EXPECT_LE(play->sizeHint().width(), play->width());
}

TEST_F(HeardReading, GrowsWithItsWindowAndKeepsEverythingWholeAtItsLeastSize) {
  // These steps fill the labels with text before anything is measured. Weak1 is set by hand so
  // that its message is present whatever the session last reported.
  Hear(Pluck(110.0, -30.0));
  Hear(listening_test::WhiteNoise(0.003, 1.0, kRate));
  session_->InputChanged(listening::Input::Lost, 0);
  ASSERT_TRUE(WaitFor([&] { return !listening_->Status1->Caption().empty(); }));
  listening_->Weak1->SetCaption("Signal trop faible");
  QMainWindow *window = WindowOf(*listening_);
  const QSize least = window->minimumSize();
  ASSERT_FALSE(least.isEmpty());

  // Asking for half the least size has to leave the window at the least size, which then serves as
  // the baseline for the doubling below.
  window->resize(least / 2);
  EXPECT_EQ(window->size(), least);
  ExpectNothingCut(*listening_);
  const QRect small_needle = WidgetOf(*listening_->Needle1)->geometry();
  const int small_font = WidgetOf(*listening_->Reading1)->font().pixelSize();

  window->resize(least * 2);
  // Doubling whole pixels leaves no rounding, so exact equality is asked for.
  EXPECT_EQ(WidgetOf(*listening_->Needle1)->width(), 2 * small_needle.width());
  EXPECT_EQ(WidgetOf(*listening_->Needle1)->height(), 2 * small_needle.height());
  EXPECT_EQ(WidgetOf(*listening_->Reading1)->font().pixelSize(), 2 * small_font);
  ExpectNothingCut(*listening_);
}

// The window names the strings of the tuning in force, as the main window's buttons do.
TEST_F(HeardReading, NamesTheStringOfTheTuningChosen) {
  QAction *drop_d = ActionOf(*form_->Accordage1)->menu()->actions()[1];
  ASSERT_EQ(drop_d->text().remove('&'), QString::fromUtf8("Ré grave (drop D)"));
  drop_d->trigger();
  // 31 semitones below 440 Hz, about 73.4 Hz, which is D1; the standard 6th string, E1, is at 82.4
  // Hz.
  Hear(Pluck(440.0 * std::exp2(-31 / 12.0), 0.0));
  ASSERT_TRUE(WaitFor([&] { return Reads("D1, 6e corde, juste"); }))
      << listening_->Reading1->Caption();
  form_->Notationlatine1->Click();
  // No sound is fed after the notation changes: the reading already shown has to be rewritten,
  // from D1 to ré1.
  ASSERT_TRUE(WaitFor([&] {
    return Reads(
        "r\xE9"
        "1, 6e corde, juste");
  })) << listening_->Reading1->Caption();
}

// A strum shows the six strings side by side, the summary above them; a single string plucked
// after it brings the one-string view back.
TEST_F(HeardReading, ShowsTheSixStringsOfAStrumThenOneStringAgain) {
  // Ordered from the 6th string to the 1st, like the labels below. Index 1 is A1, the 5th string,
  // 8 cents flat, and index 3 is G2, the 3rd, 5 cents flat, hence the summary's "5e et 3e".
  constexpr std::array<double, tuning::kStringCount> kCents{0, -8, 0, -5, 0, 0};
  Hear(listening_test::StrummedOpenStrings(kCents, 2.0, 0.1, kRate));
  ASSERT_TRUE(WaitFor([&] { return Reads("5e et 3e cordes trop basses, les autres justes"); }))
      << listening_->Reading1->Caption();
  EXPECT_TRUE(WidgetOf(*listening_->Strum1)->isVisible());
  EXPECT_FALSE(WidgetOf(*listening_->Needle1)->isVisible());
  const auto shown =
      static_cast<ui::StrumStringsWidget *>(WidgetOf(*listening_->Strum1))->Strings();
  ASSERT_EQ(shown.size(), std::size_t(tuning::kStringCount));
  const char *labels[] = {"E1", "A1", "D2", "G2", "B2", "E3"};
  for (int i = 0; i < tuning::kStringCount; ++i) {
    EXPECT_EQ(shown[std::size_t(i)].label, labels[i]);
    EXPECT_EQ(shown[std::size_t(i)].verdict, kCents[std::size_t(i)] < 0 ? "trop bas" : "juste")
        << labels[i];
  }

  Hear(Silence(0.5));
  Hear(Pluck(110.0, 0.0));
  ASSERT_TRUE(WaitFor([&] { return Reads("A1, 5e corde, juste"); }))
      << listening_->Reading1->Caption();
  EXPECT_FALSE(WidgetOf(*listening_->Strum1)->isVisible());
  EXPECT_TRUE(WidgetOf(*listening_->Needle1)->isVisible());
}

}  // namespace

// Reading any note: the 12th-fret harmonic of the A string is an A, not a G string far too high;
// a bass's low E is read too. Back on the strings, the window reads strings again.
TEST_F(HeardReading, ReadsAnyNoteOnceChromaticIsChosen) {
  // Both states are read together, so each comparison also shows that choosing one button released
  // the other.
  const auto checked = [&] {
    return std::pair(RadioButtonOf(*listening_->Cordes1)->isChecked(),
                     RadioButtonOf(*listening_->Chromatique1)->isChecked());
  };
  EXPECT_EQ(checked(), std::pair(true, false)) << "the window opens on the strings";
  QTest::mouseClick(RadioButtonOf(*listening_->Chromatique1), Qt::LeftButton);
  EXPECT_EQ(checked(), std::pair(false, true));

  // 220 Hz is an octave above the open A string, so the reading is A2, with no string named.
  Hear(Pluck(220.0, 4.0));
  ASSERT_TRUE(WaitFor([&] { return Reads("A2, [0-9],[0-9] cents trop haut"); }))
      << listening_->Reading1->Caption();
  EXPECT_FALSE(ButtonOf(*listening_->Play1)->isEnabled()) << "a note has no string to play";
  form_->Notationlatine1->Click();
  // E0, an octave below the guitar's lowest string at 82.4 Hz; this note is also fed for longer
  // than the default 1.5 s.
  Hear(Pluck(41.2034, -6.0, 2.5));
  ASSERT_TRUE(WaitFor([&] { return Reads("mi0, [0-9],[0-9] cents trop bas"); }))
      << listening_->Reading1->Caption();

  QTest::mouseClick(RadioButtonOf(*listening_->Cordes1), Qt::LeftButton);
  EXPECT_EQ(checked(), std::pair(true, false));
  form_->Notationanglosaxonne1->Click();
  Hear(Pluck(110.0, 0.0));
  ASSERT_TRUE(WaitFor([&] { return Reads("A1, 5e corde, juste"); }))
      << listening_->Reading1->Caption();
  EXPECT_TRUE(ButtonOf(*listening_->Play1)->isEnabled());
}
