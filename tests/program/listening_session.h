#pragma once

// The listening window of the built program on a private desktop, its microphone a pipe into a
// private sound server: for the tests that play it notes and hear what it says of them.

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/desktop_session.h"
#include "tests/support/process.h"
#include "tests/support/sound_server.h"

namespace program_test {

inline constexpr int kMicrophoneRate = 48000;

// The program on a desktop with screen readers on, its sound server `server`.
class ListeningSession {
 public:
  ListeningSession(const std::filesystem::path &folder, const test_support::SoundServer &server);

  // The session's bus and display, for a screen reader to join.
  std::vector<std::string> DesktopEnvironment() const;
  // Gives the main window the keyboard and opens Option › "Écouter la guitare…".
  void OpenListeningWindow();
  // Gives the main window the keyboard, and types there `keys` as xdotool names them.
  void TypeInMainWindow(const std::string &keys);
  // The same in the listening window.
  void TypeInListeningWindow(const std::string &keys);
  // "Menu › Quitter" from the main window; the wait status once the program has ended.
  std::optional<int> Quit();

  // What screen readers are told of the listening window's main label, once it says something
  // `told` accepts, or "" at the deadline.
  std::string WaitForReading(const std::function<bool(const std::string &)> &told);

 private:
  test_support::SessionBus bus_;
  test_support::DesktopSession session_;
};

// Watches what screen readers are told of the listening window's reading, as it changes, for
// `seconds` from once it has found the reading: on a loaded machine that can take seconds.
class ReadingWatch {
 public:
  ReadingWatch(const ListeningSession &session, double seconds);
  ~ReadingWatch();
  ReadingWatch(const ReadingWatch &) = delete;
  ReadingWatch &operator=(const ReadingWatch &) = delete;
  bool Ready() const { return ready_; }
  // When each text was told, on the steady clock in seconds from its epoch, and what.
  std::vector<std::pair<double, std::string>> Told();

 private:
  int output_[2] = {-1, -1};
  std::optional<test_support::Process> watcher_;
  bool ready_ = false;
  std::string read_;
};

// The six open strings strummed from the low E at once, each `cents` off its note, at the
// microphone's rate: 3 s of sound.
std::vector<float> OpenStrum(const std::array<double, 6> &cents);

// Writes `samples` into the microphone's pipe as a microphone would hear them: in real time.
class Guitar {
 public:
  using Clock = std::chrono::steady_clock;

  Guitar(const std::filesystem::path &pipe, std::vector<float> samples);
  ~Guitar();
  Guitar(const Guitar &) = delete;
  Guitar &operator=(const Guitar &) = delete;
  std::chrono::duration<double> Played() const { return Clock::now() - started_; }
  Clock::time_point Started() const { return started_; }

 private:
  Clock::time_point started_;
  std::atomic<bool> stop_ = false;
  std::thread player_;
};

}  // namespace program_test
