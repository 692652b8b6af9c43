// The program playing through a private PulseAudio server (a null sink on an anonymous socket):
// as a desktop user hears it on a loaded machine, and when the server dies under it and comes
// back.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <mutex>

#include "tests/support/audio_files.h"
#include "tests/support/desktop_session.h"
#include "tests/support/pitch.h"
#include "tests/support/server_monitor.h"
#include "tests/support/sound_server.h"
#include "tests/support/wait.h"
#include "tests/support/x_client.h"

namespace {

using namespace std::chrono_literals;
using test_support::DesktopSession;
using test_support::Process;
using test_support::TempDir;
using test_support::XClient;

const std::string kProgram = TIVAREL_PROGRAM;

using test_support::SoundServer;

class AudioServer : public testing::TestWithParam<SoundServer::Kind> {};

std::string ServerName(const testing::TestParamInfo<SoundServer::Kind> &info) {
  return test_support::Name(info.param);
}

// The program as a desktop starts it: no SDL driver named, so it finds the server itself.
std::vector<std::string> ThroughServer(const SoundServer &server) {
  return {"SDL_AUDIODRIVER", "PULSE_SERVER=" + server.address()};
}

// Until the program's stream plays into the server, or has paused, as `playing` asks.
bool WaitForStream(const SoundServer &server, bool playing = true) {
  return test_support::WaitUntil([&] { return server.Playing() == playing; }, 20s, 20ms);
}

TEST_P(AudioServer, PlaysThroughItSurvivesItsDeathAndPlaysAgainOnceItIsBack) {
  TempDir folder;
  auto server = std::make_unique<SoundServer>(GetParam(), folder.path() / "server");
  ASSERT_TRUE(server->Answers());
  DesktopSession session({kProgram}, folder.path(), folder.path() / "unused.raw",
                         ThroughServer(*server));
  session.ClickStringButton(1);
  EXPECT_TRUE(WaitForStream(*server)) << "E1 does not play through the server";
  XClient desktop(session.display(), session.window());
  // Drawn once the repeat box's yellow shows; its check mark is black, so the window shows
  // fewer black pixels with the box clear.
  ASSERT_GT(desktop.CountPixels(255, 255, 0), 113 * 25 / 2) << "the window is not drawn";
  const int black_with_box_clear = desktop.CountPixels(0, 0, 0);

  session.Click(8, 56, 113, 25);   // repeat
  session.Click(344, 16, 81, 25);  // the repeated arpeggio: 88 s, the window held
  ASSERT_TRUE(WaitForStream(*server)) << "the arpeggio does not play through the server";
  server->Kill();
  // The note playing ends within its length and a second, and the rest find no device and
  // return at once; then the box is cleared by this click, held until the sequence has ended.
  session.Click(8, 56, 113, 25);
  ASSERT_TRUE(test_support::WaitUntil(
      [&] { return desktop.CountPixels(0, 0, 0) <= black_with_box_clear; }, 30s, 50ms))
      << "the sequence still holds the window long after the server died";
  server.reset();
  std::filesystem::remove_all(folder.path() / "server");
  server = std::make_unique<SoundServer>(GetParam(), folder.path() / "server");
  ASSERT_TRUE(server->Answers());
  session.ClickStringButton(6);
  EXPECT_TRUE(WaitForStream(*server)) << "the device was not opened again";

  const auto status = session.Quit();
  ASSERT_TRUE(status) << "the window no longer answers";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

TEST(AudioServerAbsent, TheWindowWorksAndStaysSilent) {
  TempDir folder;
  DesktopSession session(
      {kProgram}, folder.path(), folder.path() / "unused.raw",
      {"SDL_AUDIODRIVER", "PULSE_SERVER=unix:" + (folder.path() / "none").string()});
  session.ClickStringButton(1);
  session.Click(8, 56, 113, 25);
  session.Click(344, 16, 81, 25);
  const auto status = session.Quit();  // waits, as input does, for the sequence to end
  ASSERT_TRUE(status) << "the window no longer answers";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

}  // namespace

namespace {

using Clock = std::chrono::steady_clock;
using test_support::kMonitorRate;
using test_support::LoadEveryCore;
using test_support::Monitor;

using test_support::Region;

constexpr std::size_t kLongestZeroCrossing = 8;  // samples of a 16-bit note that round to zero

// Runs of silence in `region` longer than a zero crossing's: a cycle the server missed (see below).
std::vector<Region> Holes(const std::vector<float> &samples, Region region) {
  std::vector<Region> holes;
  for (std::size_t i = region.begin; i < region.end;) {
    std::size_t end = i;
    while (end < region.end && samples[end] == 0.0f) ++end;
    if (end - i > kLongestZeroCrossing) holes.push_back({i, end});
    i = std::max(end, i + 1);
  }
  return holes;
}

// The holes inside `region` away from the joins between the notes it holds, `note` samples apart,
// where the damped end of one note and the attack of the next round to zero in 16 bits.
std::vector<Region> Dropouts(const std::vector<float> &samples, Region region, std::size_t note) {
  constexpr std::size_t kJoin = kMonitorRate / 50;
  std::vector<Region> dropouts;
  for (const Region &hole : Holes(samples, region)) {
    const std::size_t into_note = (hole.begin + kLongestZeroCrossing - region.begin + kJoin) % note;
    if (into_note > 2 * kJoin) dropouts.push_back(hole);
  }
  return dropouts;
}

// Where and how long, a line: "at 1.234 s for 2.1 ms, ...", from the start of `region`.
std::string Described(const std::vector<Region> &holes, Region region) {
  std::string text;
  char one[64];
  for (const Region &hole : holes) {
    std::snprintf(one, sizeof one, "%sat %.3f s for %.1f ms", text.empty() ? "" : ", ",
                  double(hole.begin - region.begin) / kMonitorRate,
                  1000.0 * double(hole.size()) / kMonitorRate);
    text += one;
  }
  return text;
}

// The largest step from one sample to the next in `region`, but for those into and out of a hole:
// a missed cycle steps to silence and back, a cut does not.
float LargestStepOutsideHoles(const std::vector<float> &samples, Region region) {
  std::vector<bool> in_hole(region.size(), false);
  for (const Region &hole : Holes(samples, region)) {
    for (std::size_t k = hole.begin; k < hole.end; ++k) in_hole[k - region.begin] = true;
  }
  float largest = 0.0f;
  for (std::size_t i = region.begin + 1; i < region.end; ++i) {
    if (in_hole[i - region.begin] || in_hole[i - 1 - region.begin]) continue;
    largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
  }
  return largest;
}

// The longest stretch of `region` between its holes: a missed cycle delays what follows it, and a
// pitch measured across it would be off by the jump in phase.
Region LongestStretchBetweenHoles(const std::vector<float> &samples, Region region) {
  Region longest{region.begin, region.begin};
  std::size_t from = region.begin;
  std::vector<Region> holes = Holes(samples, region);
  holes.push_back({region.end, region.end});
  for (const Region &hole : holes) {
    if (hole.begin - from > longest.size()) longest = {from, hole.begin};
    from = hole.end;
  }
  return longest;
}

double Pitch(const std::vector<float> &samples, std::size_t begin, double hz) {
  const std::vector<float> second(samples.begin() + std::ptrdiff_t(begin),
                                  samples.begin() + std::ptrdiff_t(begin + kMonitorRate));
  return test_support::EstimateFrequency(second, kMonitorRate, hz * 0.97, hz * 1.03);
}

const double kStringHz[] = {82.4069, 110.0, 146.8324, 195.9977, 246.9417, 329.6276};

// As a desktop user runs it: no real-time priority, every core busy. The sound must come
// through whole: no silence inside a note, every note at its pitch after the server's resampling
// to 48 kHz, and the repeated arpeggio as long as its notes.
TEST_P(AudioServer, PlaysWithoutDropoutsOnALoadedMachineAsAnOrdinaryUser) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "timing in real time: not under a sanitizer, which slows the program severalfold";
#endif
  TempDir folder;
  std::filesystem::permissions(
      folder.path(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
      std::filesystem::perm_options::add);
  SoundServer server(GetParam(), folder.path() / "server");
  ASSERT_TRUE(server.Answers());
  Monitor monitor(server);
  const auto load = LoadEveryCore();
  const std::vector<std::string> command = test_support::AsOrdinaryUser({kProgram});
  const std::filesystem::path errors = folder.path() / "stderr.txt";
  const int errors_fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  DesktopSession session(command, folder.path(), folder.path() / "unused.raw",
                         ThroughServer(server), errors_fd);
  ::close(errors_fd);
  const std::size_t note = std::size_t(3.5 * kMonitorRate);

  // Click to sound: the first click after start-up, a click once the device has closed for
  // silence (it opens again), and a click within a second of the last sound (it is open).
  const auto click_to_sound = [&](int position) {
    const std::size_t from = monitor.size();
    const auto clicked = session.ClickStringButton(position);
    const auto onset = monitor.Onset(from, 10s);
    EXPECT_TRUE(onset) << "string " << position << " never reached the server";
    return onset ? std::chrono::duration<double, std::milli>(*onset - clicked).count() : -1.0;
  };
  const double first = click_to_sound(6);
  ASSERT_TRUE(WaitForStream(server, false)) << "the stream never paused";
  const double closed = click_to_sound(1);
  ASSERT_TRUE(monitor.WaitFor(monitor.size() + note + kMonitorRate / 4, 10s));
  const double open = click_to_sound(6);
  RecordProperty("click_to_sound_first_ms", std::to_string(first));
  RecordProperty("click_to_sound_device_closed_ms", std::to_string(closed));
  RecordProperty("click_to_sound_device_open_ms", std::to_string(open));
  std::printf(
      "click to sound: %.1f ms the first after start, %.1f ms with the device closed, "
      "%.1f ms with it open\n",
      first, closed, open);

  // A1 repeated, then the arpeggio, clicked while the repetitions hold the window.
  ASSERT_TRUE(monitor.WaitFor(monitor.size() + note, 10s));
  const std::size_t from = monitor.size();
  session.Click(8, 56, 113, 25);  // the repeat box
  session.ClickStringButton(2);
  session.Click(8, 56, 113, 25);
  session.Click(344, 16, 81, 25);
  const std::size_t expected = 4 * (note + kMonitorRate) + 6 * note;
  ASSERT_TRUE(monitor.WaitFor(from + expected + kMonitorRate, 120s)) << "the sequences never ended";
  const auto status = session.Quit();
  ASSERT_TRUE(status && WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);

  // The program's own stream running dry, as it reports it; the server's holes are another matter.
  std::ifstream said(errors);
  const std::string stderr_text{std::istreambuf_iterator<char>(said), {}};
  EXPECT_EQ(stderr_text.find("manqué de son"), std::string::npos) << stderr_text;

  const std::vector<float> samples = monitor.Samples();
  // Parted by the second of silence after each repetition; a shorter silence is inside a note.
  const std::vector<Region> regions =
      test_support::SoundingRegions(samples, kMonitorRate / 2, from);
  std::string heard;
  for (const Region &region : regions) {
    heard += (heard.empty() ? "" : ", ") +
             std::to_string(double(region.size()) / kMonitorRate).substr(0, 5) + " s";
  }
  ASSERT_EQ(regions.size(), 5u) << "four A1 and one arpeggio, parted by silences; heard " << heard;
  std::size_t server_holes = 0;
  for (std::size_t i = 0; i < regions.size(); ++i) {
    SCOPED_TRACE(i < 4 ? "A1 number " + std::to_string(i + 1) : std::string("the arpeggio"));
    const Region region = regions[i];
    const std::size_t notes = i < 4 ? 1 : 6;
    EXPECT_NEAR(double(region.size()), double(notes * note), kMonitorRate / 100.0)
        << "samples: " << 1000.0 * (double(region.size()) - double(notes * note)) / kMonitorRate
        << " ms longer than its notes, which a dropout makes";
    const std::vector<Region> holes = Dropouts(samples, region, note);
    // PipeWire's graph itself misses whole cycles when its own threads stall on a machine this
    // busy, whatever its clients hold: silence that the program's stream did not cause (it
    // reported no underflow above, and the note is no longer). Reported, not counted against the
    // program. PulseAudio's null sink makes up for a stall: there, any silence is a fault.
    if (GetParam() == SoundServer::Kind::PulseAudio) {
      EXPECT_TRUE(holes.empty()) << "silence inside, " << Described(holes, region);
    }
    server_holes += holes.size();
    for (std::size_t k = 0; k < notes; ++k) {
      const double hz = i < 4 ? kStringHz[1] : kStringHz[k];
      // A second of the note clear of any hole, for its pitch.
      std::size_t begin = region.begin + k * note + kMonitorRate / 5;
      const std::size_t last_begin =
          region.begin + (k + 1) * note - kMonitorRate - kMonitorRate / 10;
      while (begin < last_begin && std::any_of(holes.begin(), holes.end(), [&](Region hole) {
               return hole.end > begin && hole.begin < begin + kMonitorRate;
             })) {
        begin += kMonitorRate / 10;
      }
      EXPECT_NEAR(test_support::Cents(Pitch(samples, begin, hz), hz), 0.0, 0.5) << "note " << k + 1;
    }
  }
  RecordProperty("server_holes", std::to_string(server_holes));
  std::printf("silence inside the notes that the server made: %zu runs\n", server_holes);
}

INSTANTIATE_TEST_SUITE_P(Servers, AudioServer,
                         testing::Values(SoundServer::Kind::PulseAudio,
                                         SoundServer::Kind::PipeWire),
                         ServerName);

// A cut and a quit through the server: each fades out over a few milliseconds, so that nothing
// steps further from one sample to the next than the notes themselves do; the note after the cut
// at its pitch, whatever the server's rate.
struct ServerAtRate {
  SoundServer::Kind kind;
  int rate;
};

void PrintTo(const ServerAtRate &row, std::ostream *out) {
  *out << test_support::Name(row.kind) << " at " << row.rate << " Hz";
}

// The program through a private server at the row's rate, the server's monitor recorded.
class ThroughServerAtRate : public testing::TestWithParam<ServerAtRate> {
 protected:
  TempDir folder_;
  SoundServer server_{GetParam().kind, folder_.path() / "server", GetParam().rate};
  Monitor monitor_{server_};
  DesktopSession session_{
      {kProgram}, folder_.path(), folder_.path() / "unused.raw", ThroughServer(server_)};
};

class ServerCut : public ThroughServerAtRate {};

TEST_P(ServerCut, ACutAndQuittingFadeOutWithoutAClick) {
  const std::size_t from = monitor_.size();
  session_.ClickStringButton(1);
  ASSERT_TRUE(monitor_.Onset(from, 10s)) << "E1 never reached the server";
  ASSERT_TRUE(monitor_.WaitFor(monitor_.size() + kMonitorRate, 10s));
  session_.ClickStringButton(6);  // cuts E1
  ASSERT_TRUE(monitor_.WaitFor(monitor_.size() + kMonitorRate + kMonitorRate / 2, 10s));
  const auto status = session_.Quit();  // while E3 sounds
  ASSERT_TRUE(status && WIFEXITED(*status));
  ASSERT_TRUE(monitor_.WaitFor(monitor_.size() + kMonitorRate / 4, 10s));

  const std::vector<float> samples = monitor_.Samples();
  const std::vector<Region> regions =
      test_support::SoundingRegions(samples, kMonitorRate / 4, from);
  ASSERT_EQ(regions.size(), 1u) << "E1 cut into E3, then silence";
  const Region heard = regions[0];
  // The second before the cut and the second after it, unbroken: the notes' own steps.
  const float notes = std::max(
      LargestStepOutsideHoles(samples, {heard.begin, heard.begin + kMonitorRate / 2}),
      LargestStepOutsideHoles(samples, {heard.end - kMonitorRate, heard.end - kMonitorRate / 2}));
  EXPECT_LE(LargestStepOutsideHoles(samples, heard), 1.5f * notes)
      << "a step larger than the notes' own: the cut or the quit clicks";
  const Region e3_heard = LongestStretchBetweenHoles(
      samples, {heard.end - kMonitorRate - kMonitorRate / 4, heard.end - kMonitorRate / 4});
  ASSERT_GE(e3_heard.size(), std::size_t(kMonitorRate / 2)) << "E3 broken up by the server";
  const std::vector<float> e3_samples(samples.begin() + std::ptrdiff_t(e3_heard.begin),
                                      samples.begin() + std::ptrdiff_t(e3_heard.end));
  const double e3 = test_support::EstimateFrequency(e3_samples, kMonitorRate, kStringHz[5] * 0.97,
                                                    kStringHz[5] * 1.03);
  EXPECT_NEAR(test_support::Cents(e3, kStringHz[5]), 0.0, 0.5);
}

std::string ServerAndRate(const testing::TestParamInfo<ServerAtRate> &info) {
  return std::string(test_support::Name(info.param.kind)) + "_" + std::to_string(info.param.rate);
}

// Option › Diapason › "la = 442 Hz", chosen from the keyboard: the low and the high E heard
// through the server at their pitch for that A, whatever the server's rate.
class ServerConcertPitch : public ThroughServerAtRate {};

TEST_P(ServerConcertPitch, La442TunesEveryNote) {
  constexpr double kRatio = 442.0 / 440.0;
  // By the access keys the menus show: Option, Diapason, "la = 44_2 Hz"; the window takes the
  // keyboard once clicked, as there is no window manager to give it.
  session_.Click(130, 56, 20, 20);
  session_.Xdotool({"key", "--delay", "100", "alt+o", "d", "2"});
  const std::size_t from = monitor_.size();
  const std::size_t note = std::size_t(3.5 * kMonitorRate / kRatio);
  for (const int position : {1, 6}) {
    session_.ClickStringButton(position);
    ASSERT_TRUE(monitor_.Onset(monitor_.size(), 10s)) << "string " << position << " never sounded";
    ASSERT_TRUE(monitor_.WaitFor(monitor_.size() + note + kMonitorRate / 2, 10s));  // and a rest
  }
  const std::vector<float> samples = monitor_.Samples();
  const std::vector<Region> regions =
      test_support::SoundingRegions(samples, kMonitorRate / 4, from);
  ASSERT_EQ(regions.size(), 2u) << "E1 then E3, each whole";
  for (const int k : {0, 1}) {
    const double hz = kStringHz[k == 0 ? 0 : 5] * kRatio;
    const std::size_t begin = regions[k].begin + kMonitorRate / 4;
    const std::vector<float> two_seconds(
        samples.begin() + std::ptrdiff_t(begin),
        samples.begin() + std::ptrdiff_t(begin + 2 * kMonitorRate));
    const double heard =
        test_support::EstimateFrequency(two_seconds, kMonitorRate, hz * 0.97, hz * 1.03);
    EXPECT_NEAR(test_support::Cents(heard, hz), 0.0, 0.1) << (k == 0 ? "E1" : "E3");
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerConcertPitch,
                         testing::Values(ServerAtRate{SoundServer::Kind::PulseAudio, 44100},
                                         ServerAtRate{SoundServer::Kind::PulseAudio, 48000}),
                         ServerAndRate);

// Option › Accordage › "Ré grave (drop D)", chosen from the keyboard: the low string heard through
// the server at D2, two semitones under its own file's E.
class ServerTuning : public ThroughServerAtRate {};

TEST_P(ServerTuning, DropDLowersTheLowStringToD) {
  const double hz = kStringHz[0] * std::exp2(-2 / 12.0);  // 73.42 Hz
  session_.Click(130, 56, 20, 20);
  session_.Xdotool({"key", "--delay", "100", "alt+o", "c", "r"});
  const std::size_t from = monitor_.size();
  session_.ClickStringButton(1);
  ASSERT_TRUE(monitor_.Onset(from, 10s)) << "the low string never sounded";
  ASSERT_TRUE(monitor_.WaitFor(monitor_.size() + 3 * kMonitorRate, 10s));
  const std::vector<float> samples = monitor_.Samples();
  const std::vector<Region> regions =
      test_support::SoundingRegions(samples, kMonitorRate / 4, from);
  ASSERT_FALSE(regions.empty());
  const std::size_t begin = regions[0].begin + kMonitorRate / 4;
  const std::vector<float> two_seconds(samples.begin() + std::ptrdiff_t(begin),
                                       samples.begin() + std::ptrdiff_t(begin + 2 * kMonitorRate));
  const double heard =
      test_support::EstimateFrequency(two_seconds, kMonitorRate, hz * 0.97, hz * 1.03);
  EXPECT_NEAR(test_support::Cents(heard, hz), 0.0, 0.1) << heard << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerTuning,
                         testing::Values(ServerAtRate{SoundServer::Kind::PulseAudio, 48000}),
                         ServerAndRate);

INSTANTIATE_TEST_SUITE_P(Servers, ServerCut,
                         testing::Values(ServerAtRate{SoundServer::Kind::PulseAudio, 48000},
                                         ServerAtRate{SoundServer::Kind::PipeWire, 48000},
                                         ServerAtRate{SoundServer::Kind::PipeWire, 44100}),
                         ServerAndRate);

}  // namespace
