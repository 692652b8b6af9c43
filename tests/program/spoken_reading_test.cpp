// What Orca itself says while a guitarist tunes with the listening window and walks the menus,
// read from its own debug log: the reading spoken as it changes, without a key pressed, and
// nothing while it holds.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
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
using program_test::OpenStrum;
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

WallClock::time_point After(WallClock::time_point from, double seconds) {
  return from +
         std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(seconds));
}

// The program listening to a private server's microphone, Orca reading its windows.
struct OrcaListening {
  OrcaListening()
      : session(folder.path(), Plugged(server, microphone)),
        orca(folder.path() / "orca", session.DesktopEnvironment()) {}

  static const SoundServer &Plugged(SoundServer &server, const std::filesystem::path &pipe) {
    server.PlugMicrophone(pipe, kMicrophoneRate);
    return server;
  }

  // The first thing Orca said that `pattern` finds, if any yet.
  std::optional<Orca::Speech> FirstSaid(const std::string &pattern) {
    for (const Orca::Speech &speech : orca.Said()) {
      if (std::regex_search(speech.text, std::regex(pattern))) return speech;
    }
    return std::nullopt;
  }
  // Whether Orca says something `pattern` finds before the deadline.
  bool Says(const std::string &pattern) {
    return test_support::WaitUntil([&] { return FirstSaid(pattern).has_value(); }, kDeadline, 50ms);
  }

  TempDir folder;
  SoundServer server{SoundServer::Kind::PulseAudio, folder.path() / "server"};
  const std::filesystem::path microphone = folder.path() / "microphone";
  ListeningSession session;
  Orca orca;
};

// The A string plucked 12 cents low, left to die; then plucked again 20 cents sharp, gliding into
// tune as a string tightened does.
TEST(SpokenReading, OrcaSaysTheReadingAsItChangesAndNothingWhileItHolds) {
  constexpr double kLowCents = -12.0, kSharpCents = 20.0;
  constexpr double kLeadSeconds = 1.0, kFirstSeconds = 3.0, kHeldSeconds = 4.0,
                   kSecondSeconds = 3.0;
  OrcaListening listening;
  ListeningSession &session = listening.session;
  Orca &orca = listening.orca;
  const auto said = [&](const std::string &pattern) { return listening.Says(pattern); };
  // The main window's buttons are described in words, and the window, opened, says it listens.
  session.TypeInMainWindow("Tab");
  ASSERT_TRUE(said("^cinquième corde, la, 110 hertz")) << Listed(orca.Said());
  session.OpenListeningWindow();
  ASSERT_TRUE(said("^notification J'écoute")) << Listed(orca.Said());

  const std::vector<float> low = listening_test::PluckedNote(
      {.hz = 110.0 * std::exp2(kLowCents / 1200)}, kFirstSeconds, kMicrophoneRate);
  const listening_test::Pluck gliding{.hz = 110.0, .glide_cents = kSharpCents};
  const std::vector<float> notes =
      Then(Then(low, Silence(kHeldSeconds)),
           listening_test::PluckedNote(gliding, kSecondSeconds, kMicrophoneRate));
  const Guitar guitar(listening.microphone,
                      listening_test::AfterSilence(notes, kLeadSeconds, kMicrophoneRate));
  const WallClock::time_point first = After(WallClock::now(), kLeadSeconds);
  const WallClock::time_point second = After(first, kFirstSeconds + kHeldSeconds);
  ASSERT_TRUE(said("A1, cinquième corde, juste")) << Listed(orca.Said());
  std::this_thread::sleep_for(2s);  // whatever Orca might say after, to be caught below
  const std::vector<Orca::Speech> all = orca.Said();

  // The first reading spoken within 1.5 s of the pluck, so of the reading itself, in words.
  const std::vector<Orca::Speech> first_said = Between(all, first, second);
  ASSERT_FALSE(first_said.empty()) << Listed(all);
  RecordProperty("first_spoken_s", std::to_string(Seconds(first_said.front().when - first)));
  EXPECT_LT(first_said.front().when - first, 1500ms) << Listed(first_said);
  std::smatch cents;
  ASSERT_TRUE(
      std::regex_search(first_said.front().text, cents,
                        std::regex("A1, cinquième corde, ([0-9]+),?([0-9]?) cents trop bas")))
      << Listed(first_said);
  EXPECT_NEAR(std::stod(cents[1].str()) + std::stod("0" + cents[2].str()) / 10, -kLowCents, 1.0);

  // While the note sounds at a steady pitch and after it has died, the reading holds: nothing
  // more is said of it than the cents once, should they have moved by a cent since.
  EXPECT_LE(first_said.size(), 2u) << Listed(first_said);
  for (std::size_t i = 1; i < first_said.size(); ++i) {
    EXPECT_TRUE(std::regex_search(first_said[i].text, std::regex("^[0-9]+,?[0-9]? cents trop bas")))
        << Listed(first_said);
  }
  const WallClock::time_point died = After(first, kFirstSeconds);
  EXPECT_EQ(Listed(Between(all, died, second)), "") << "spoken while the reading held";

  // The next pluck: too high within 1.5 s, then "juste" within 1.5 s of the pitch coming within
  // 2 cents, and nothing more.
  const std::vector<Orca::Speech> second_said = Between(all, second, WallClock::now());
  ASSERT_GE(second_said.size(), 2u) << Listed(all);
  EXPECT_LT(second_said.front().when - second, 1500ms) << Listed(second_said);
  EXPECT_TRUE(std::regex_search(second_said.front().text,
                                std::regex("A1, cinquième corde, [0-9]+,?[0-9]? cents trop haut")))
      << Listed(second_said);
  const double in_tune_s = listening_test::kGlideSeconds * std::log(kSharpCents / 2.0);
  const Orca::Speech &juste = second_said.back();
  EXPECT_TRUE(std::regex_search(juste.text, std::regex("A1, cinquième corde, juste")))
      << Listed(second_said);
  RecordProperty("juste_spoken_s", std::to_string(Seconds(juste.when - second) - in_tune_s));
  EXPECT_LT(Seconds(juste.when - second), in_tune_s + 1.5) << Listed(second_said);
  EXPECT_LE(second_said.size(), 3u) << Listed(second_said);

  // Quiet on the bus: however fast the figures move while a note sounds, the figures line and the
  // reading change their names at most once a second, and the level meter tells nothing.
  const double listened = Seconds(WallClock::now() - first) + kLeadSeconds;
  const auto renamed = [&](const std::string &begins) {
    return orca.LogLines("object:property-change:accessible-name for [label | " + begins).size();
  };
  EXPECT_LE(double(renamed("la ")), listened + 1) << "the figures line";
  EXPECT_LE(double(renamed("A1, ")), listened + 1) << "the reading";
  EXPECT_EQ(orca.LogLines("value-changed for [progress bar").size(), 0u);
  EXPECT_EQ(orca.LogLines("accessible-value for [progress bar").size(), 0u);
}

// All six strings strummed, four of them 3 to 20 cents off, then, while they still ring, struck
// again in tune: Orca says which are out and which way, once, then that all are in tune, once,
// and nothing else: none of either strum's first readings, from too short a stretch to tell a
// string a few cents out from one in tune.
TEST(SpokenReading, OrcaSaysWhichStringsOfAStrumAreOutOnce) {
  constexpr double kLeadSeconds = 1.0, kFirstSeconds = 2.5, kStrumSeconds = 3.0;
  const std::string out_of_tune =
      "cinquième et deuxième cordes trop basses, sixième et troisième cordes trop hautes, les "
      "autres justes";
  const std::string in_tune = "Toutes les cordes justes";
  OrcaListening listening;
  // As Orca speaks a notification.
  const auto notified = [](const std::string &text) { return "notification " + text + "."; };
  const auto said = [&](const std::string &text) {
    return listening.Says("^" + notified(text) + "$");
  };
  listening.session.OpenListeningWindow();
  ASSERT_TRUE(said("J'écoute")) << Listed(listening.orca.Said());

  std::vector<float> strums = OpenStrum({3, -20, 0, 7, -4, 0});
  strums.resize(std::size_t(kFirstSeconds * kMicrophoneRate));
  const std::vector<float> again = OpenStrum({0, 0, 0, 0, 0, 0});
  strums.insert(strums.end(), again.begin(), again.end());
  const Guitar guitar(listening.microphone,
                      listening_test::AfterSilence(strums, kLeadSeconds, kMicrophoneRate));
  const WallClock::time_point strummed = After(WallClock::now(), kLeadSeconds);
  const WallClock::time_point struck_again = After(strummed, kFirstSeconds);
  ASSERT_TRUE(said(in_tune)) << Listed(listening.orca.Said());
  std::this_thread::sleep_until(After(struck_again, kStrumSeconds) + 2s);
  const std::vector<Orca::Speech> spoken =
      Between(listening.orca.Said(), strummed, WallClock::now());
  ASSERT_EQ(spoken.size(), 2u) << Listed(spoken);
  RecordProperty("strum_spoken_s", std::to_string(Seconds(spoken[0].when - strummed)));
  RecordProperty("strum_again_spoken_s", std::to_string(Seconds(spoken[1].when - struck_again)));
  EXPECT_EQ(spoken[0].text, notified(out_of_tune)) << Listed(spoken);
  EXPECT_LT(spoken[0].when - strummed, 1500ms) << Listed(spoken);
  EXPECT_EQ(spoken[1].text, notified(in_tune)) << Listed(spoken);
  EXPECT_GT(spoken[1].when, struck_again) << Listed(spoken);
  EXPECT_LT(spoken[1].when - struck_again, 1500ms) << Listed(spoken);
}

// The reading Orca speaks follows what the guitarist tunes to: the low string named by its D in
// drop D, and a note read against no string once Chromatique is chosen.
struct SpokenChoice {
  std::string name;
  std::string in_main_window;       // typed before the listening window opens
  std::string in_listening_window;  // typed once it has opened
  double hz;                        // plucked
  std::string first_said;           // a pattern of the first reading Orca speaks
  std::string never_said;           // a pattern of what it must never speak
};

void PrintTo(const SpokenChoice &choice, std::ostream *out) {
  *out << choice.name;
}

class SpokenChoices : public testing::TestWithParam<SpokenChoice> {};

TEST_P(SpokenChoices, OrcaSaysTheReadingOfTheChoice) {
  const SpokenChoice &choice = GetParam();
  OrcaListening listening;
  ListeningSession &session = listening.session;
  const auto first_matching = [&](const std::string &pattern) {
    return listening.FirstSaid(pattern);
  };
  const auto said = [&](const std::string &pattern) { return listening.Says(pattern); };
  Orca &orca = listening.orca;
  if (!choice.in_main_window.empty()) session.TypeInMainWindow(choice.in_main_window);
  session.OpenListeningWindow();
  ASSERT_TRUE(said("^notification J'écoute")) << Listed(orca.Said());
  if (!choice.in_listening_window.empty()) {
    session.TypeInListeningWindow(choice.in_listening_window);
  }

  constexpr double kLeadSeconds = 1.0;
  const Guitar guitar(listening.microphone,
                      listening_test::AfterSilence(
                          listening_test::PluckedNote({.hz = choice.hz}, 3.0, kMicrophoneRate),
                          kLeadSeconds, kMicrophoneRate));
  const WallClock::time_point plucked = After(WallClock::now(), kLeadSeconds);
  ASSERT_TRUE(said(choice.first_said)) << Listed(orca.Said());
  EXPECT_LT(first_matching(choice.first_said)->when - plucked, 1500ms) << Listed(orca.Said());
  EXPECT_FALSE(first_matching(choice.never_said)) << Listed(orca.Said());
}

INSTANTIATE_TEST_SUITE_P(
    Tunings, SpokenChoices,
    testing::Values(
        // Option › Accordage › "Ré grave (drop D)"; the low string plucked true, at D2.
        SpokenChoice{"DropD", "alt+o c r", "", 73.416, "^notification D1, sixième corde, juste",
                     "^notification E1"},
        // The A string's harmonic at the 12th fret, 6 cents sharp: A2, with no string.
        SpokenChoice{"Chromatique", "", "alt+h", 220.0 * std::exp2(6.0 / 1200),
                     "^notification A2, [0-9]+,?[0-9]? cents trop haut", "^notification .*corde"}),
    [](const testing::TestParamInfo<SpokenChoice> &info) { return info.param.name; });

// Down the Option menu to "Diapason", into its submenu and out of it with Échap: the stop command
// is heard without its shortcut in its name, "Diapason" as an item that opens, and again once
// Échap has closed its submenu.
TEST(SpokenMenus, OrcaHearsTheSubmenuAsOneAndLeavingIt) {
  TempDir folder;
  SoundServer server(SoundServer::Kind::PulseAudio, folder.path() / "server");
  ListeningSession session(folder.path(), server);
  Orca orca(folder.path() / "orca", session.DesktopEnvironment());
  session.TypeInMainWindow("alt+o Down Down Down Right Escape");
  const std::vector<std::string> heard{"Arrêter le son.", "Diapason réduit.", "la 415 hertz.",
                                       "échap ", "Diapason réduit."};
  std::vector<std::string> said;
  const bool in_order = test_support::WaitUntil(
      [&] {
        said.clear();
        for (const Orca::Speech &speech : orca.Said()) said.push_back(speech.text);
        auto at = said.begin();
        for (const std::string &text : heard) {
          at = std::find(at, said.end(), text);
          if (at == said.end()) return false;
        }
        return true;
      },
      kDeadline, 100ms);
  EXPECT_TRUE(in_order) << Listed(orca.Said());
}

// Orca takes every key first: Menu › Quitter typed as fast as xdotool types still ends the
// program, Orca having echoed the keys.
TEST(SpokenMenus, QuittingFromTheKeyboardWorksWithOrcaListening) {
  TempDir folder;
  SoundServer server(SoundServer::Kind::PulseAudio, folder.path() / "server");
  ListeningSession session(folder.path(), server);
  Orca orca(folder.path() / "orca", session.DesktopEnvironment());
  // Once Orca follows the window: it has told the button Tab moved to.
  session.TypeInMainWindow("Tab");
  ASSERT_TRUE(test_support::WaitUntil(
      [&] {
        const std::vector<Orca::Speech> said = orca.Said();
        return std::any_of(said.begin(), said.end(), [](const Orca::Speech &speech) {
          return speech.text.rfind("cinquième corde", 0) == 0;
        });
      },
      kDeadline, 50ms))
      << Listed(orca.Said());
  const std::optional<int> status = session.Quit();
  ASSERT_TRUE(status) << "still running" << Listed(orca.Said());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  const std::vector<Orca::Speech> said = orca.Said();
  EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const Orca::Speech &speech) {
    return speech.text == "q ";
  })) << Listed(said);
}

}  // namespace
