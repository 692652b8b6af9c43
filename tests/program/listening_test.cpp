// Option › "Écouter la guitare…" through a private PulseAudio whose microphone is a pipe: a
// plucked string played into it, read back as a screen reader reads the window.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/listening/signals.h"
#include "tests/support/audio_files.h"
#include "tests/support/desktop_session.h"
#include "tests/support/process.h"
#include "tests/support/sound_server.h"
#include "tests/support/wait.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test_support::DesktopSession;
using test_support::SessionBus;
using test_support::SoundServer;
using test_support::TempDir;

const std::string kProgram = TIVAREL_PROGRAM;
const std::string kScreenReaderQuery = TIVAREL_SCREEN_READER_QUERY;
constexpr int kMicrophoneRate = 48000;

// The program on a desktop with a screen reader on, its sound server `server`.
class ListeningSession {
 public:
  explicit ListeningSession(const std::filesystem::path &folder, const SoundServer &server)
      : bus_(folder / "runtime"),
        session_({kProgram}, folder, folder / "unused.raw", Environment(bus_, server)) {
    // No window manager gives the window the keyboard: a click on its empty middle does.
    session_.Click(130, 56, 20, 20);
    session_.Xdotool({"key", "--delay", "100", "alt+o", "Up", "Return"});
  }

  // "Menu › Quitter" from the main window; the wait status once the program has ended.
  std::optional<int> Quit() {
    session_.Click(130, 56, 20, 20);
    return session_.Quit();
  }

  // What screen readers are told of the listening window's main label, once it says something
  // `told` accepts, or "" at the deadline.
  template <typename Told>
  std::string WaitForReading(Told told) {
    const std::regex label("label: (.*(?:corde|micro|coute).*)");
    std::string reading;
    test_support::WaitUntil(
        [&] {
          const std::string objects =
              test_support::Run({kScreenReaderQuery, "tivarel", "10"}, bus_.environment());
          std::smatch found;
          if (!std::regex_search(objects, found, label) || !told(found[1].str())) return false;
          reading = found[1].str();
          return true;
        },
        20s, 100ms);
    return reading;
  }

 private:
  static std::vector<std::string> Environment(const SessionBus &bus, const SoundServer &server) {
    std::vector<std::string> environment = bus.environment();
    environment.insert(environment.end(), {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1", "SDL_AUDIODRIVER",
                                           "PULSE_SERVER=" + server.address()});
    return environment;
  }

  SessionBus bus_;
  DesktopSession session_;
};

// Writes `samples` into the microphone's pipe as a microphone would hear them: in real time.
class Guitar {
 public:
  Guitar(const std::filesystem::path &pipe, std::vector<float> samples)
      : started_(Clock::now()), player_([pipe, samples = std::move(samples), this] {
          const int fd = ::open(pipe.c_str(), O_WRONLY);
          if (fd < 0) return;
          constexpr std::size_t kBlock = kMicrophoneRate / 100;
          for (std::size_t at = 0; at < samples.size() && !stop_; at += kBlock) {
            std::this_thread::sleep_until(
                started_ + std::chrono::microseconds(at * 1'000'000 / kMicrophoneRate));
            const std::size_t count = std::min(kBlock, samples.size() - at);
            if (::write(fd, samples.data() + at, count * sizeof(float)) < 0) break;
          }
          ::close(fd);
        }) {}
  ~Guitar() {
    stop_ = true;
    player_.join();
  }
  std::chrono::duration<double> Played() const { return Clock::now() - started_; }

 private:
  Clock::time_point started_;
  std::atomic<bool> stop_ = false;
  std::thread player_;
};

TEST(Listening, ReadsAPluckedStringWithinHalfACentAsAScreenReaderHearsIt) {
  constexpr double kOffsetCents = -7.0;
  TempDir folder;
  SoundServer server(SoundServer::Kind::PulseAudio, folder.path() / "server");
  const std::filesystem::path microphone = folder.path() / "microphone";
  server.PlugMicrophone(microphone, kMicrophoneRate);
  ListeningSession session(folder.path(), server);
  ASSERT_EQ(session.WaitForReading([](const std::string &text) { return text == "J'écoute…"; }),
            "J'écoute…");

  // The A string 7 cents low, plucked; its reading told once it has settled, 0.3 s on at least
  // (what screen readers are told changes at most once a second).
  const listening_test::Pluck pluck{.hz = 110.0 * std::exp2(kOffsetCents / 1200)};
  Guitar guitar(microphone, listening_test::PluckedNote(pluck, 4.0, kMicrophoneRate));
  const std::string told = session.WaitForReading([&](const std::string &text) {
    return text.find("corde") != std::string::npos && guitar.Played() > 1.3s;
  });
  std::smatch cents;
  ASSERT_TRUE(
      std::regex_match(told, cents, std::regex("A1, 5e corde, ([0-9]+),([0-9]) cents trop bas")))
      << told;
  const double heard = std::stod(cents[1].str()) + std::stod(cents[2].str()) / 10;
  EXPECT_NEAR(heard, -kOffsetCents, 0.5 + 0.05) << told;  // told to a tenth
}

TEST(Listening, WithoutAMicrophoneTheWindowSaysSo) {
  TempDir folder;
  SoundServer server(SoundServer::Kind::PulseAudio, folder.path() / "server");
  ListeningSession session(folder.path(), server);
  const std::string told = session.WaitForReading([](const std::string &) { return true; });
  EXPECT_EQ(told, "Aucun micro trouvé : choisissez une entrée dans les réglages du son du bureau");
  // Quitting the main window ends the program, the listening window still open.
  const std::optional<int> status = session.Quit();
  ASSERT_TRUE(status) << "the program outlived its main window";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

}  // namespace
