/*
 * Drives the built program as a user with a screen reader would: xdotool types and clicks, the
 * accessibility query reads the window back, and a thread feeds sound into the microphone's pipe.
 * ListeningSession owns the bus and the desktop; ReadingWatch borrows their environment to run a
 * second process that logs each reading with its time. Guitar stamps its start on the steady
 * clock, so a test can set the watch's times against the moment a note was played. The listening
 * window has to be opened before a reading can be found, and a watch has to be ready before the
 * note it is to time.
 */
#include "tests/program/listening_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <regex>
#include <sstream>
#include <stdexcept>

#include "tests/listening/signals.h"
#include "tests/support/process.h"
#include "tests/support/wait.h"

namespace program_test {
namespace {

using namespace std::chrono_literals;

const std::string kProgram = TIVAREL_PROGRAM;
const std::string kScreenReaderQuery = TIVAREL_SCREEN_READER_QUERY;
const std::string kReadingWatch = TIVAREL_READING_WATCH;

std::vector<std::string> Environment(const test_support::SessionBus &bus,
                                     const test_support::SoundServer &server) {
  std::vector<std::string> environment = bus.environment();
  environment.insert(environment.end(), {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1", "SDL_AUDIODRIVER",
                                         "PULSE_SERVER=" + server.address()});
  return environment;
}

}  // namespace

// bus_ is declared before session_, so it is already built when Environment reads it, and it
// outlives the program.
ListeningSession::ListeningSession(const std::filesystem::path &folder,
                                   const test_support::SoundServer &server)
    : bus_(folder / "runtime"),
      session_({kProgram}, folder, folder / "unused.raw", Environment(bus_, server)) {}

std::vector<std::string> ListeningSession::DesktopEnvironment() const {
  std::vector<std::string> environment = bus_.environment();
  environment.push_back("DISPLAY=" + session_.display());
  return environment;
}

void ListeningSession::OpenListeningWindow() {
  TypeInMainWindow("alt+o Up Return");
}

void ListeningSession::TypeInMainWindow(const std::string &keys) {
  // No window manager gives the window the keyboard: a click on its empty middle does.
  session_.Click(130, 56, 20, 20);
  std::vector<std::string> command{"key", "--delay", "100"};
  std::istringstream names(keys);
  for (std::string key; names >> key;) command.push_back(key);
  session_.Xdotool(command);
}

void ListeningSession::TypeInListeningWindow(const std::string &keys) {
  // --sync holds the chain until the focus has really moved; otherwise the first keys could go to
  // the main window.
  std::vector<std::string> command{"search", "--name", "^Écoute", "windowfocus",
                                   "--sync", "key",    "--delay", "100"};
  std::istringstream names(keys);
  for (std::string key; names >> key;) command.push_back(key);
  session_.Xdotool(command);
}

std::optional<int> ListeningSession::Quit() {
  session_.Click(130, 56, 20, 20);
  return session_.Quit();
}

std::string ListeningSession::WaitForReading(const std::function<bool(const std::string &)> &told) {
  // The words cover the different things the label can say: "corde" finds "Toutes les cordes
  // justes", "cents trop" finds "A2, 6 cents trop haut", and "coute" finds "J'écoute" without
  // depending on the accent.
  const std::regex label("label: (.*(?:corde|micro|coute|cents trop).*)");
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

// The parent's copy of the write end is closed once the watcher has its own, so that the pipe
// reaches its end when the watcher exits. Whatever arrived behind the "watching" line stays in
// read_ for Told.
ReadingWatch::ReadingWatch(const ListeningSession &session, double seconds) {
  if (::pipe(output_) != 0) throw std::runtime_error("pipe failed");
  watcher_.emplace(std::vector<std::string>{kReadingWatch, "tivarel", std::to_string(seconds)},
                   session.DesktopEnvironment(), ".", output_[1]);
  ::close(output_[1]);
  read_ = test_support::ReadUntil(
      output_[0], [](const std::string &read) { return read.find('\n') != std::string::npos; },
      30s);
  ready_ = read_.rfind("watching\n", 0) == 0;
  if (ready_) read_.erase(0, read_.find('\n') + 1);
}

ReadingWatch::~ReadingWatch() {
  ::close(output_[0]);
}

// The predicate never accepts, so this blocks until the watcher's output ends or 60 s pass. It
// drains the pipe: call it once. "12.5 A1, juste" becomes {12.5, "A1, juste"}.
std::vector<std::pair<double, std::string>> ReadingWatch::Told() {
  std::istringstream lines(read_ + test_support::ReadUntil(
                                       output_[0], [](const std::string &) { return false; }, 60s));
  std::vector<std::pair<double, std::string>> told;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t space = line.find(' ');
    told.emplace_back(std::stod(line.substr(0, space)), line.substr(space + 1));
  }
  return told;
}

std::vector<float> OpenStrum(const std::array<double, 6> &cents) {
  return listening_test::StrummedOpenStrings(cents, 3.0, 0.0, kMicrophoneRate);
}

// player_ is the last member, so started_ and stop_ are set before the thread reads them.
Guitar::Guitar(const std::filesystem::path &pipe, std::vector<float> samples)
    : started_(Clock::now()), player_([pipe, samples = std::move(samples), this] {
        const int fd = ::open(pipe.c_str(), O_WRONLY);
        if (fd < 0) return;
        constexpr std::size_t kBlock = kMicrophoneRate / 100;
        for (std::size_t at = 0; at < samples.size() && !stop_; at += kBlock) {
          // Each block is due at a time counted from started_, so delays do not add up: frame 480
          // is due at 10 ms, however late the block before it was.
          std::this_thread::sleep_until(
              started_ + std::chrono::microseconds(at * 1'000'000 / kMicrophoneRate));
          const std::size_t count = std::min(kBlock, samples.size() - at);
          if (::write(fd, samples.data() + at, count * sizeof(float)) < 0) break;
        }
        ::close(fd);
      }) {}

// Cuts the note short at the next block. The join is needed: destroying a running std::thread
// terminates the test program.
Guitar::~Guitar() {
  stop_ = true;
  player_.join();
}

}  // namespace program_test
