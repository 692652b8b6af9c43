// Option › "Écouter la guitare…" through a private sound server whose microphone is a pipe: a
// plucked string played into it, read back as a screen reader reads the window.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/listening/recorded.h"
#include "tests/listening/signals.h"
#include "tests/program/listening_session.h"
#include "tests/support/audio_files.h"
#include "tests/support/pitch.h"
#include "tests/support/sound_server.h"
#include "tuning/string_table.h"
#include "tuning/tunings.h"

namespace {

using namespace std::chrono_literals;
using test_support::SoundServer;
using test_support::TempDir;

using program_test::Guitar;
using program_test::kMicrophoneRate;
using program_test::ListeningSession;
using program_test::OpenStrum;
using program_test::ReadingWatch;

// A private sound server whose microphone is a pipe, and the program listening to it, once its
// window says so.
class Microphone {
 protected:
  explicit Microphone(SoundServer::Kind kind) : server_(kind, folder_.path() / "server") {
    server_.PlugMicrophone(pipe_, kMicrophoneRate);
    session_.emplace(folder_.path(), server_);
    session_->OpenListeningWindow();
  }
  std::string Listening() {
    return session_->WaitForReading([](const std::string &text) { return text == "J'écoute"; });
  }

  TempDir folder_;
  SoundServer server_;
  const std::filesystem::path pipe_ = folder_.path() / "microphone";
  std::optional<ListeningSession> session_;
};

// Through each server, as each desktop runs it.
class ThroughMicrophone : public testing::TestWithParam<SoundServer::Kind>, public Microphone {
 protected:
  ThroughMicrophone() : Microphone(GetParam()) {}
  void SetUp() override { ASSERT_EQ(Listening(), "J'écoute"); }
};

TEST_P(ThroughMicrophone, ReadsAPluckedStringWithinHalfACentAsAScreenReaderHearsIt) {
  constexpr double kOffsetCents = -7.0;

  // The A string 7 cents low, plucked; its reading told once it has settled, 0.3 s on at least
  // (what screen readers are told changes at most once a second).
  const listening_test::Pluck pluck{.hz = 110.0 * std::exp2(kOffsetCents / 1200)};
  Guitar guitar(pipe_, listening_test::PluckedNote(pluck, 4.0, kMicrophoneRate));
  const std::string told = session_->WaitForReading([&](const std::string &text) {
    return text.find("corde") != std::string::npos && guitar.Played() > 1.3s;
  });
  std::smatch cents;
  ASSERT_TRUE(std::regex_match(
      told, cents, std::regex("A1, cinquième corde, ([0-9]+),?([0-9]?) cents trop bas")))
      << told;
  const double heard = std::stod(cents[1].str()) + std::stod("0" + cents[2].str()) / 10;
  EXPECT_NEAR(heard, -kOffsetCents, 0.5 + 0.05) << told;  // told to a tenth
}

INSTANTIATE_TEST_SUITE_P(Servers, ThroughMicrophone,
                         testing::Values(SoundServer::Kind::PulseAudio,
                                         SoundServer::Kind::PipeWire),
                         [](const testing::TestParamInfo<SoundServer::Kind> &info) {
                           return test_support::Name(info.param);
                         });

// Chromatique chosen from the keyboard, then notes across its range: a bass's low E, the A
// string's harmonic at the 12th fret (an octave above the string, read as the note it is, with no
// string), and a high fretted C.
TEST_P(ThroughMicrophone, ReadsAnyNoteOnceChromatiqueIsChosen) {
  session_->TypeInListeningWindow("alt+h");
  const struct {
    double nominal_hz;
    const char *label;
    double cents;
  } notes[] = {{41.2034, "E0", -7.0}, {220.0, "A2", 6.0}, {1046.502, "C5", -4.0}};
  for (const auto &note : notes) {
    SCOPED_TRACE(note.label);
    const listening_test::Pluck pluck{.hz = note.nominal_hz * std::exp2(note.cents / 1200)};
    Guitar guitar(pipe_, listening_test::PluckedNote(pluck, 4.0, kMicrophoneRate));
    const std::string told = session_->WaitForReading([&](const std::string &text) {
      return text.find("cents") != std::string::npos && guitar.Played() > 1.3s;
    });
    std::smatch cents;
    ASSERT_TRUE(std::regex_match(
        told, cents,
        std::regex(std::string(note.label) + ", ([0-9]+),?([0-9]?) cents trop (bas|haut)")))
        << told;
    const double heard = (std::stod(cents[1].str()) + std::stod("0" + cents[2].str()) / 10) *
                         (cents[3].str() == "bas" ? -1 : 1);
    EXPECT_NEAR(heard, note.cents, 0.5 + 0.05) << told;  // told to a tenth
  }
}

// All six strings strummed, four of them 3 to 20 cents off, then strummed again in tune: each
// time a screen reader is told which strings are out and which way, and then that all are in
// tune.
TEST_P(ThroughMicrophone, TellsWhichStringsOfAStrumAreOut) {
  const auto told_after = [&](std::chrono::duration<double> at_least, const Guitar &guitar,
                              const std::string &expected) {
    return session_->WaitForReading([&](const std::string &text) {
      return guitar.Played() > at_least && (text == expected || guitar.Played() > 2.5s);
    });
  };
  {
    Guitar guitar(pipe_, OpenStrum({3, -20, 0, 7, -4, 0}));
    const std::string expected =
        "cinquième et deuxième cordes trop basses, sixième et troisième cordes trop hautes, les "
        "autres justes";
    EXPECT_EQ(told_after(0.5s, guitar, expected), expected);
  }
  Guitar guitar(pipe_, OpenStrum({0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(told_after(0.5s, guitar, "Toutes les cordes justes"), "Toutes les cordes justes");
}

// Recorded strings, whose fundamental stands up to 25 dB under the 2nd partial, as a small
// microphone hears a low E: every reading told names the string plucked, and the last one the
// fundamental partial's offset from the string within a cent.
struct RecordedPluck {
  listening_test::Guitar guitar;
  int position;
  double cents;
  SoundServer::Kind server;
};

void PrintTo(const RecordedPluck &pluck, std::ostream *out) {
  *out << listening_test::GuitarName(pluck.guitar) << " string " << pluck.position << " "
       << pluck.cents << " cents through " << test_support::Name(pluck.server);
}

class RecordedString : public testing::TestWithParam<RecordedPluck>, public Microphone {
 protected:
  RecordedString() : Microphone(GetParam().server) {}
  void SetUp() override { ASSERT_EQ(Listening(), "J'écoute"); }
};

TEST_P(RecordedString, EveryReadingToldNamesTheStringPlucked) {
  const RecordedPluck &pluck = GetParam();
  const tuning::GuitarString &string = tuning::StringAt(pluck.position);

  const std::vector<float> note =
      listening_test::RecordedString(pluck.guitar, pluck.position, pluck.cents, kMicrophoneRate);
  const double seconds = double(note.size()) / kMicrophoneRate;
  // Plucked a second after the watch has begun.
  constexpr double kLeadSeconds = 1.0;
  ReadingWatch watch(*session_, kLeadSeconds + std::min(seconds, 2.5) + 0.5);
  ASSERT_TRUE(watch.Ready()) << "the watch found no reading";
  Guitar guitar(pipe_, listening_test::AfterSilence(note, kLeadSeconds, kMicrophoneRate));
  std::vector<std::pair<double, std::string>> told;
  for (const auto &said : watch.Told()) {
    if (said.second.find("corde") != std::string::npos) told.push_back(said);
  }

  const double started =
      std::chrono::duration<double>(guitar.Started().time_since_epoch()).count() + kLeadSeconds;
  std::ostringstream all_told;
  for (const auto &[when, text] : told) all_told << "\n  " << when - started << " s: " << text;
  SCOPED_TRACE("told, from the pluck:" + all_told.str());
  ASSERT_GE(told.size(), 2u) << "the reading was told too seldom";
  RecordProperty("first_told_s", std::to_string(told.front().first - started));
  const char *ordinals[] = {"première",  "deuxième",  "troisième",
                            "quatrième", "cinquième", "sixième"};
  const std::string named =
      std::string(string.letter_label) + ", " + ordinals[6 - pluck.position] + " corde, ";
  for (const auto &[when, text] : told) EXPECT_EQ(text.rfind(named, 0), 0u) << text;

  // The last reading told against the fundamental partial of 0.4 s of the note heard before it
  // was told. How long before is not known to better than a few tenths of a second on a loaded
  // machine (the server's fragments, the capture's reads, the watch's polls), and a recorded
  // string's fundamental wanders by several cents in that time: the reading must match the
  // fundamental of a 0.4 s ending at some point in the 0.3 s before it was told.
  const auto &[told_at, last] = told.back();
  const double target = tuning::Frequency(string);
  const auto FundamentalEndingAt = [&](double when) {
    const auto end = std::min(note.size(), std::size_t(std::max(0.4, when) * kMicrophoneRate));
    const std::vector<float> heard(
        note.begin() + std::ptrdiff_t(end - std::size_t(0.4 * kMicrophoneRate)),
        note.begin() + std::ptrdiff_t(end));
    return test_support::Cents(
        test_support::EstimateFrequency(heard, kMicrophoneRate, target * 0.97, target * 1.03),
        target);
  };
  std::vector<double> fundamentals;
  for (double lag = 0; lag <= 0.3; lag += 0.01)
    fundamentals.push_back(FundamentalEndingAt(told_at - started - lag));
  std::smatch cents;
  if (std::regex_search(last, cents, std::regex("([0-9]+),?([0-9]?) cents trop (bas|haut)"))) {
    const double read = (std::stod(cents[1].str()) + std::stod("0" + cents[2].str()) / 10) *
                        (cents[3].str() == "bas" ? -1 : 1);
    const double nearest = *std::min_element(
        fundamentals.begin(), fundamentals.end(),
        [&](double a, double b) { return std::abs(a - read) < std::abs(b - read); });
    EXPECT_NEAR(read, nearest, 1.0 + 0.05) << last;  // told to a tenth
  } else {
    const double nearest =
        *std::min_element(fundamentals.begin(), fundamentals.end(),
                          [](double a, double b) { return std::abs(a) < std::abs(b); });
    EXPECT_LE(std::abs(nearest), 2.0 + 1.0) << last;  // told "juste"
  }
}

INSTANTIATE_TEST_SUITE_P(Recorded, RecordedString,
                         testing::Values(RecordedPluck{listening_test::Guitar::Steel, 1, 6.0,
                                                       SoundServer::Kind::PulseAudio},
                                         RecordedPluck{listening_test::Guitar::Nylon, 1, -4.0,
                                                       SoundServer::Kind::PipeWire},
                                         RecordedPluck{listening_test::Guitar::Steel, 2, -9.0,
                                                       SoundServer::Kind::PulseAudio}),
                         [](const testing::TestParamInfo<RecordedPluck> &info) {
                           return listening_test::GuitarName(info.param.guitar) + "String" +
                                  std::to_string(info.param.position) +
                                  test_support::Name(info.param.server);
                         });

TEST(Listening, WithoutAMicrophoneTheWindowSaysSo) {
  TempDir folder;
  SoundServer server(SoundServer::Kind::PulseAudio, folder.path() / "server");
  ListeningSession session(folder.path(), server);
  session.OpenListeningWindow();
  const std::string told = session.WaitForReading([](const std::string &) { return true; });
  EXPECT_EQ(told, "Aucun micro trouvé, choisissez une entrée dans les réglages du son du bureau");
  // Quitting the main window ends the program, the listening window still open.
  const std::optional<int> status = session.Quit();
  ASSERT_TRUE(status) << "the program outlived its main window";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

}  // namespace
