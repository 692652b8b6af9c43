// What Orca itself says while a guitarist tunes with the listening window, read from its own
// debug log: the reading spoken as it changes, without a key pressed, and nothing while it holds.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/listening/signals.h"
#include "tests/program/listening_session.h"
#include "tests/support/audio_files.h"
#include "tests/support/orca.h"
#include "tests/support/sound_server.h"
#include "tests/support/wait.h"

namespace {

using namespace std::chrono_literals;
using program_test::Guitar;
using program_test::kMicrophoneRate;
using program_test::ListeningSession;
using test_support::Orca;
using test_support::SoundServer;
using test_support::TempDir;
using WallClock = std::chrono::system_clock;

// Generous for a loaded machine and the sanitizers.
constexpr auto kDeadline = 60s;

std::vector<float> Then(std::vector<float> first, const std::vector<float> &second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

std::vector<float> Silence(double seconds) {
  return std::vector<float>(std::size_t(seconds * kMicrophoneRate), 0.0f);
}

// What Orca said from `from` on, before `to`.
std::vector<Orca::Speech> Between(const std::vector<Orca::Speech> &said, WallClock::time_point from,
                                  WallClock::time_point to) {
  std::vector<Orca::Speech> between;
  for (const Orca::Speech &speech : said) {
    if (speech.when >= from && speech.when < to) between.push_back(speech);
  }
  return between;
}

std::string Listed(const std::vector<Orca::Speech> &said) {
  std::string list;
  for (const Orca::Speech &speech : said) list += "\n  '" + speech.text + "'";
  return list;
}

double Seconds(WallClock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

// The A string plucked 12 cents low, left to die; then plucked again, in tune.
TEST(SpokenReading, OrcaSaysTheReadingAsItChangesAndNothingWhileItHolds) {
  constexpr double kLowCents = -12.0;
  constexpr double kLeadSeconds = 1.0, kFirstSeconds = 3.0, kHeldSeconds = 4.0,
                   kSecondSeconds = 3.0;
  TempDir folder;
  SoundServer server(SoundServer::Kind::PulseAudio, folder.path() / "server");
  const std::filesystem::path microphone = folder.path() / "microphone";
  server.PlugMicrophone(microphone, kMicrophoneRate);
  ListeningSession session(folder.path(), server);
  Orca orca(folder.path() / "orca", session.DesktopEnvironment());
  const auto said = [&](const std::string &pattern) {
    return test_support::WaitUntil(
        [&] {
          for (const Orca::Speech &speech : orca.Said()) {
            if (std::regex_search(speech.text, std::regex(pattern))) return true;
          }
          return false;
        },
        kDeadline, 50ms);
  };
  // The main window's buttons are described in words, and the window, opened, says it listens.
  session.TypeInMainWindow("Tab");
  ASSERT_TRUE(said("^cinquième corde, la, 110 hertz")) << Listed(orca.Said());
  session.OpenListeningWindow();
  ASSERT_TRUE(said("^notification J'écoute")) << Listed(orca.Said());

  const auto a = [](double cents, double seconds) {
    return listening_test::PluckedNote({.hz = 110.0 * std::exp2(cents / 1200)}, seconds,
                                       kMicrophoneRate);
  };
  const std::vector<float> notes = Then(Then(a(kLowCents, kFirstSeconds), Silence(kHeldSeconds)),
                                        a(0.0, kSecondSeconds));
  const Guitar guitar(microphone, listening_test::AfterSilence(notes, kLeadSeconds,
                                                               kMicrophoneRate));
  const WallClock::time_point first =
      WallClock::now() + std::chrono::duration_cast<WallClock::duration>(
                             std::chrono::duration<double>(kLeadSeconds));
  const WallClock::time_point second =
      first + std::chrono::duration_cast<WallClock::duration>(
                  std::chrono::duration<double>(kFirstSeconds + kHeldSeconds));
  ASSERT_TRUE(said("A1, cinquième corde, juste")) << Listed(orca.Said());
  std::this_thread::sleep_for(2s);  // whatever Orca might say after, to be caught below
  const std::vector<Orca::Speech> all = orca.Said();

  // The first reading spoken within 1.5 s of the pluck, so of the reading itself, in words.
  const std::vector<Orca::Speech> low = Between(all, first, second);
  ASSERT_FALSE(low.empty()) << Listed(all);
  RecordProperty("first_spoken_s", std::to_string(Seconds(low.front().when - first)));
  EXPECT_LT(low.front().when - first, 1500ms) << Listed(low);
  std::smatch cents;
  ASSERT_TRUE(std::regex_search(
      low.front().text, cents,
      std::regex("A1, cinquième corde, ([0-9]+),?([0-9]?) cents trop bas")))
      << Listed(low);
  EXPECT_NEAR(std::stod(cents[1].str()) + std::stod("0" + cents[2].str()) / 10, -kLowCents, 1.0);

  // While the note sounds at a steady pitch and after it has died, the reading holds: nothing
  // more is said of it than the cents once, should they have moved by a cent since.
  EXPECT_LE(low.size(), 2u) << Listed(low);
  for (std::size_t i = 1; i < low.size(); ++i) {
    EXPECT_TRUE(std::regex_search(low[i].text, std::regex("^[0-9]+,?[0-9]? cents trop bas")))
        << Listed(low);
  }
  const WallClock::time_point died = first + std::chrono::duration_cast<WallClock::duration>(
                                                 std::chrono::duration<double>(kFirstSeconds));
  EXPECT_EQ(Listed(Between(all, died, second)), "") << "spoken while the reading held";

  // The next pluck, in tune: "juste" within 1.5 s.
  const std::vector<Orca::Speech> in_tune = Between(all, second, WallClock::now());
  ASSERT_FALSE(in_tune.empty()) << Listed(all);
  EXPECT_LT(in_tune.front().when - second, 1500ms) << Listed(in_tune);
  EXPECT_TRUE(std::regex_search(in_tune.front().text, std::regex("A1, cinquième corde, juste")))
      << Listed(in_tune);
  EXPECT_EQ(in_tune.size(), 1u) << Listed(in_tune);
}

}  // namespace
