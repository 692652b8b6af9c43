// The built program under Xvfb while a sequence holds its window: the window stays alive for the
// desktop, a click waits for the sequence to end, and a close request ends the program at once.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>

#include "tests/support/audio_files.h"
#include "tests/support/desktop_session.h"
#include "tests/support/wait.h"
#include "tests/support/x_client.h"

namespace {

using namespace std::chrono_literals;
using test_support::DesktopSession;
using test_support::SessionBus;
using test_support::TempDir;
using test_support::WaitUntil;
using test_support::XClient;

const std::string kProgram = TIVAREL_PROGRAM;
const std::filesystem::path kSounds = TIVAREL_SOUNDS_DIR;
const std::string kScreenReaderQuery = TIVAREL_SCREEN_READER_QUERY;
constexpr int kRate = 44100;
constexpr int kFadeFrames = kRate * 4 / 1000;
// Generous, for a loaded machine, yet shorter than the sequences held: what comes only once a
// sequence has ended does not come in time.
constexpr auto kDeadline = 10s;
constexpr auto kPoll = 20ms;
// The repeat box's yellow fills most of its 113 by 25 pixels.
constexpr int kBoxPixels = 113 * 25 / 2;

// Frames in the capture from its first sound on; 0 before any sound.
std::size_t FramesSinceSound(const std::filesystem::path &capture) {
  if (!std::filesystem::exists(capture)) return 0;
  const std::vector<float> output = test_support::ReadRawFloats(capture);
  const auto first = std::find_if(output.begin(), output.end(), [](float s) { return s != 0; });
  return std::size_t(output.end() - first);
}

// Where a sound file's sound begins and ends, its silent edges left out.
struct Sounding {
  std::size_t begin, end, length;
};

Sounding SoundingOf(const char *file) {
  const std::vector<float> samples = test_support::ReadSound(kSounds / file);
  const auto nonzero = [](float s) { return s != 0; };
  const auto first = std::find_if(samples.begin(), samples.end(), nonzero);
  const auto last = std::find_if(samples.rbegin(), samples.rend(), nonzero).base();
  return {std::size_t(first - samples.begin()), std::size_t(last - samples.begin()),
          samples.size()};
}

// Where each stretch of sound begins, stretches parted by at least a quarter of a second.
std::vector<std::size_t> Onsets(const std::vector<float> &samples) {
  std::vector<std::size_t> onsets;
  for (const test_support::Region &region : test_support::SoundingRegions(samples, kRate / 4)) {
    onsets.push_back(region.begin);
  }
  return onsets;
}

void ClickRepeatBox(const DesktopSession &session) {
  session.Click(8, 56, 113, 25);
}

// From a close request to the program's end; nothing if it has not ended within the deadline.
std::optional<std::chrono::milliseconds> CloseAndTime(DesktopSession &session, XClient &desktop,
                                                      int *status) {
  const auto sent = std::chrono::steady_clock::now();
  desktop.RequestClose();
  const auto ended = session.program().Wait(kDeadline);
  if (!ended) return std::nullopt;
  *status = *ended;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               sent);
}

struct ScreenReaderAnswer {
  std::chrono::milliseconds took;  // the whole query, the reader's own start included
  std::string objects;             // role and name, one a line
};

ScreenReaderAnswer AskAsAScreenReader(const SessionBus &bus) {
  const auto start = std::chrono::steady_clock::now();
  std::string objects = test_support::Run(
      {kScreenReaderQuery, "tivarel", std::to_string(kDeadline.count())}, bus.environment());
  return {std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                start),
          std::move(objects)};
}

TEST(Hold, DuringARepeatedNoteTheWindowAnswersPingsAndRepaintsAndAClickWaitsForItsEnd) {
  TempDir folder;
  const std::filesystem::path capture = folder.path() / "capture.raw";
  DesktopSession session({kProgram}, folder.path(), capture);
  XClient desktop(session.display(), session.window());
  const auto idle = desktop.Ping(kDeadline);
  ASSERT_TRUE(idle) << "no answer to a ping with nothing playing";
  ASSERT_GT(desktop.CountPixels(255, 255, 0), kBoxPixels) << "the repeat box is not shown";

  ClickRepeatBox(session);
  session.ClickStringButton(2);  // A1 four times, a second of silence after each: 14 s held
  ASSERT_TRUE(WaitUntil([&] { return FramesSinceSound(capture) > 0; }, kDeadline, kPoll))
      << "A1 never began";

  const auto held = desktop.Ping(kDeadline);
  ASSERT_TRUE(held) << "no answer to a ping while the sequence plays";
  std::cout << "ping answered in " << idle->count() << " ms idle, " << held->count()
            << " ms during the sequence\n";
  // Against the idle answer of the same run, so that a loaded machine slows both alike.
  EXPECT_LT(*held, *idle + 1s) << "the ping waited for more than a second";

  desktop.Unmap();
  desktop.Map();
  EXPECT_TRUE(
      WaitUntil([&] { return desktop.CountPixels(255, 255, 0) > kBoxPixels; }, kDeadline, kPoll))
      << "the window was not drawn again once mapped";

  // While the sequence holds the window: the box cleared, then E3, to be played once.
  ClickRepeatBox(session);
  session.ClickStringButton(6);
  const Sounding a1 = SoundingOf("2_LA1.wav");
  const Sounding mute = SoundingOf("MUTE.wav");
  const Sounding e3 = SoundingOf("6_MI3.wav");
  const std::size_t sequence = 4 * (a1.length + mute.length) - a1.begin;
  EXPECT_TRUE(WaitUntil([&] { return FramesSinceSound(capture) >= sequence + e3.end; },
                        4 * kDeadline, kPoll))
      << "E3 never played after the sequence";
  // Mapped again by another client, with no window manager to give it the keyboard: a click on
  // the line of text, which does nothing else, gives it back before Quitter is typed.
  session.Click(160, 64, 266, 16);
  const auto status = session.Quit();
  ASSERT_TRUE(status) << "Quitter did not end the program";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);

  // Four A1, then E3 once the fourth silence has played whole, straight after it: in time for
  // the lead, with no gap at all; a quarter of a second is allowed for a loaded machine.
  const std::vector<std::size_t> onsets = Onsets(test_support::ReadRawFloats(capture));
  ASSERT_EQ(onsets.size(), 5u) << "four A1 and one E3";
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(onsets[i] - onsets[i - 1], a1.length + mute.length) << "A1 number " << i + 1;
  }
  const std::size_t silence_end = onsets[3] - a1.begin + a1.length + mute.length;
  std::cout << "E3 began " << onsets[4] - e3.begin - silence_end
            << " frames after the end of the last silence\n";
  EXPECT_GE(onsets[4] - e3.begin, silence_end) << "E3 cut the last silence";
  EXPECT_LT(onsets[4] - e3.begin, silence_end + kRate / 4)
      << "E3 did not start right after the last silence";
}

TEST(Hold, DuringARepeatedNoteAScreenReaderIsAnswered) {
  TempDir folder;
  const SessionBus bus(folder.path() / "runtime");
  const std::filesystem::path capture = folder.path() / "capture.raw";
  std::vector<std::string> environment = bus.environment();
  environment.push_back("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1");  // as with a screen reader on
  DesktopSession session({kProgram}, folder.path(), capture, environment);
  AskAsAScreenReader(bus);  // once the window is known to the registry, ask for reference
  const ScreenReaderAnswer idle = AskAsAScreenReader(bus);

  ClickRepeatBox(session);
  session.ClickStringButton(2);
  ASSERT_TRUE(WaitUntil([&] { return FramesSinceSound(capture) > 0; }, kDeadline, kPoll))
      << "A1 never began";
  const ScreenReaderAnswer held = AskAsAScreenReader(bus);
  std::cout << "a screen reader's walk of the window took " << idle.took.count() << " ms idle, "
            << held.took.count() << " ms during the sequence\n";
  EXPECT_LT(held.took, idle.took + 1s) << "the screen reader waited for more than a second";
  EXPECT_EQ(held.objects, idle.objects);
  for (const char *told : {"push button: E3 (première corde, mi aigu, 329,6 hertz)",
                           "menu item: Notation anglo-saxonne (notation en vigueur)",
                           "menu item: Notation latine\n", "menu item: la 440 hertz"}) {
    EXPECT_NE(held.objects.find(told), std::string::npos) << told << " in\n" << held.objects;
  }
}

TEST(Hold, ACloseRequestDuringARepeatedArpeggioEndsTheProgramAtOnce) {
  TempDir folder;
  int status = 0;
  std::chrono::milliseconds idle{}, held{};
  {
    // The same request with nothing playing, for reference.
    DesktopSession session({kProgram}, folder.path(), folder.path() / "idle.raw");
    XClient desktop(session.display(), session.window());
    const auto took = CloseAndTime(session, desktop, &status);
    ASSERT_TRUE(took) << "a close request with nothing playing did not end the program";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    idle = *took;
  }
  const std::filesystem::path capture = folder.path() / "capture.raw";
  {
    DesktopSession session({kProgram}, folder.path(), capture);
    XClient desktop(session.display(), session.window());
    ClickRepeatBox(session);
    session.Click(344, 16, 81, 25);  // harpège: over a minute of sound
    ASSERT_TRUE(WaitUntil([&] { return FramesSinceSound(capture) > kRate / 2; }, kDeadline, kPoll))
        << "the arpeggio never began";
    const auto took = CloseAndTime(session, desktop, &status);
    ASSERT_TRUE(took) << "a close request during the sequence did not end the program";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    held = *took;
  }
  std::cout << "ended " << idle.count() << " ms after a close request with nothing playing, "
            << held.count() << " ms after one during the sequence\n";
  EXPECT_LT(held, idle + 1s) << "the sequence held the close back for more than a second";

  // What played is the beginning of the arpeggio, cut with a fade, and nothing after it.
  std::vector<float> arpeggio;
  for (const char *note : {"1_MI1.wav", "2_LA1.wav", "3_RE2.wav", "4_SOL2.wav", "5_SI2.wav"}) {
    const std::vector<float> samples = test_support::ReadSound(kSounds / note);
    arpeggio.insert(arpeggio.end(), samples.begin(), samples.end());
  }
  const std::vector<float> output = test_support::ReadRawFloats(capture);
  const std::vector<float> played = test_support::AlignedSegment(output, arpeggio);
  const std::ptrdiff_t cut = test_support::FirstMismatch(played, arpeggio);
  ASSERT_GT(cut, 0);
  ASSERT_LT(cut, std::ptrdiff_t(arpeggio.size())) << "the sequence went on";
  ASSERT_GT(played.size(), std::size_t(cut) + kFadeFrames) << "the fade never reached the device";
  for (std::size_t i = std::size_t(cut) + kFadeFrames; i < played.size(); ++i) {
    ASSERT_EQ(played[i], 0.0f) << "sound " << i - std::size_t(cut) << " frames after the cut";
  }
  // A click is a step beyond any the notes take themselves.
  EXPECT_LE(test_support::LargestStep(output), test_support::LargestStep(arpeggio))
      << "the sound stopped with a click";
}

// Échap five seconds into a repeated arpeggio: the sound ends with its fade, nothing of the
// sequence follows, and the window takes the next click at once, the sequence no longer holding it.
TEST(Hold, EchapDuringARepeatedArpeggioStopsItAndTheNextClickPlaysAtOnce) {
  TempDir folder;
  const std::filesystem::path capture = folder.path() / "capture.raw";
  DesktopSession session({kProgram}, folder.path(), capture);
  ClickRepeatBox(session);
  session.Click(344, 16, 81, 25);  // harpège, repeated: 88 s
  ASSERT_TRUE(WaitUntil([&] { return FramesSinceSound(capture) > 5 * kRate; }, kDeadline, kPoll))
      << "the arpeggio never played five seconds";
  session.Xdotool({"mousemove", "--window", session.window(), "200", "60", "key", "Escape"});
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::vector<float> output = test_support::ReadRawFloats(capture);
        return output.size() > kRate / 2 &&
               std::all_of(output.end() - kRate / 2, output.end(), [](float s) { return s == 0; });
      },
      kDeadline, kPoll))
      << "the sound did not stop";
  // What played up to here: the arpeggio cut with a fade, and silence after it. A device closed
  // for silence and opened again starts its capture afresh, so it is read now.
  const std::vector<float> output = test_support::ReadRawFloats(capture);
  std::vector<float> arpeggio;
  for (const char *note : {"1_MI1.wav", "2_LA1.wav", "3_RE2.wav"}) {
    const std::vector<float> samples = test_support::ReadSound(kSounds / note);
    arpeggio.insert(arpeggio.end(), samples.begin(), samples.end());
  }
  const std::vector<float> played = test_support::AlignedSegment(output, arpeggio);
  const std::ptrdiff_t cut = test_support::FirstMismatch(played, arpeggio);
  ASSERT_GT(cut, 5 * kRate);
  ASSERT_LT(cut, std::ptrdiff_t(arpeggio.size())) << "the sequence went on";
  ASSERT_GT(played.size(), std::size_t(cut) + kFadeFrames) << "the fade never reached the device";
  for (std::size_t i = std::size_t(cut) + kFadeFrames; i < played.size(); ++i) {
    ASSERT_EQ(played[i], 0.0f) << "sound " << i - std::size_t(cut) << " frames after the cut";
  }

  ClickRepeatBox(session);  // clears the box: the next click plays once
  session.ClickStringButton(6);
  const std::vector<float> e3 = test_support::ReadSound(kSounds / "6_MI3.wav");
  const auto e3_played_whole = [&] {
    const std::vector<float> now = test_support::ReadRawFloats(capture);
    const bool continued =
        now.size() >= output.size() && std::equal(output.begin(), output.end(), now.begin());
    const std::size_t from = continued ? output.size() : 0;
    const std::vector<float> after(now.begin() + std::ptrdiff_t(from), now.end());
    return test_support::FirstMismatch(test_support::AlignedSegment(after, e3), e3) == -1;
  };
  EXPECT_TRUE(WaitUntil(e3_played_whole, kDeadline, kPoll))
      << "the window did not take the next click while the sequence would still have held it, "
         "or E3 did not play whole";
  const auto status = session.Quit();
  ASSERT_TRUE(status && WIFEXITED(*status));
  EXPECT_LE(test_support::LargestStep(output), test_support::LargestStep(arpeggio))
      << "the sound stopped with a click";
}

}  // namespace
