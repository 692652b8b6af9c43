// The built program under Xvfb while a screen reader listens, as Orca does: every key goes to the
// reader first, and the program acts on it once the reader has answered, up to 100 ms later.
// Each keyboard path, typed with 12 ms from one key to the next, works every time.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/program/capture_watch.h"
#include "tests/support/audio_files.h"
#include "tests/support/desktop_session.h"
#include "tests/support/wait.h"

namespace {

using namespace std::chrono_literals;
using program_test::CaptureWatch;
using program_test::SoundingLength;
using test_support::DesktopSession;
using test_support::Process;
using test_support::SessionBus;
using test_support::TempDir;

const std::string kProgram = TIVAREL_PROGRAM;
const std::string kScreenReader = TIVAREL_SLOW_SCREEN_READER;
const std::filesystem::path kSounds = TIVAREL_SOUNDS_DIR;
// Under the sanitizers, what the program may leave behind while a reader holds a key.
const std::string kLeakSuppressions = TIVAREL_SCREEN_READER_LEAKS;
constexpr int kTries = 20;
constexpr int kRate = 44100;
// From one key to the next, as a quick hand types: M 12 ms after Alt.
constexpr const char *kKeyGap = "0.012";
// Generous for a loaded machine, the reader's answers included.
constexpr auto kDeadline = 10s;

// The slow screen reader on the session's bus, its two halves saying what they hear on one pipe,
// and what it has said so far.
class ScreenReader {
 public:
  explicit ScreenReader(const SessionBus &bus) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    for (const std::vector<std::string> &half :
         {std::vector<std::string>{kScreenReader, "keys", "17"},
          std::vector<std::string>{kScreenReader, "events"}}) {
      halves_.push_back(std::make_unique<Process>(half, bus.environment(), ".", out[1]));
    }
    ::close(out[1]);
    out_ = out[0];
    if (!Says({"ready", "ready"}, kDeadline)) {
      throw std::runtime_error("the screen reader never started");
    }
  }
  ~ScreenReader() { ::close(out_); }
  ScreenReader(const ScreenReader &) = delete;
  ScreenReader &operator=(const ScreenReader &) = delete;

  // Whether it says lines beginning with `lines`, in this order, after what it was last heard
  // to say, within `deadline`.
  [[nodiscard]] bool Says(const std::vector<std::string> &lines,
                          std::chrono::milliseconds deadline) {
    said_ += test_support::ReadUntil(
        out_, [&](const std::string &more) { return Find(said_ + more, lines).has_value(); },
        deadline);
    const std::optional<std::size_t> end = Find(said_, lines);
    if (end) heard_ = *end;
    return end.has_value();
  }
  // What it says from now on is what counts.
  void Listen() {
    ReadWhatItSaid();
    heard_ = listened_ = said_.rfind('\n');
  }
  std::string SaidSinceListening() {
    ReadWhatItSaid();
    return said_.substr(listened_ + 1);
  }

 private:
  void ReadWhatItSaid() {
    pollfd readable{out_, POLLIN, 0};
    char buffer[4096];
    while (::poll(&readable, 1, 0) > 0) {
      const ssize_t got = ::read(out_, buffer, sizeof buffer);
      if (got <= 0) break;
      said_.append(buffer, std::size_t(got));
    }
  }

  // Where the last of `lines` ends in `text`, each found after the one before.
  std::optional<std::size_t> Find(const std::string &text,
                                  const std::vector<std::string> &lines) const {
    std::size_t end = heard_;
    for (const std::string &line : lines) {
      const std::size_t begin = text.find('\n' + line, end);
      if (begin == std::string::npos) return std::nullopt;
      end = text.find('\n', begin + 1);
      if (end == std::string::npos) return std::nullopt;
    }
    return end;
  }

  std::vector<std::unique_ptr<Process>> halves_;
  int out_ = -1;
  std::string said_ = "\n";   // each line after a line feed
  std::size_t heard_ = 0;     // the line feed ending the last line found
  std::size_t listened_ = 0;  // the line feed from which what is said counts
};

// The xdotool commands that type `keys`: key combinations parted by spaces, such as
// "alt+m q", every key down and up kKeyGap after the one before.
std::vector<std::string> Typing(const std::string &keys) {
  std::vector<std::string> commands;
  const auto then = [&](const char *command, const std::string &key) {
    if (!commands.empty()) commands.insert(commands.end(), {"sleep", kKeyGap});
    commands.insert(commands.end(), {command, key});
  };
  std::istringstream combinations(keys);
  for (std::string combination; combinations >> combination;) {
    std::vector<std::string> held;
    std::istringstream parts(combination);
    for (std::string key; std::getline(parts, key, '+');) held.push_back(key);
    for (const std::string &key : held) then("keydown", key);
    std::for_each(held.rbegin(), held.rend(), [&](const std::string &key) { then("keyup", key); });
  }
  return commands;
}

// What shows that a path worked, beyond what the reader says.
enum class Outcome {
  kNothingElse,
  kProgramEnds,  // with success, as Quitter ends it
  kNoteCut,      // a note played just before the keys stops well before its end
};

struct KeyboardPath {
  std::string name;
  std::string typed;
  std::vector<std::string> said;  // by the reader then, in this order
  Outcome outcome = Outcome::kNothingElse;
};

void PrintTo(const KeyboardPath &path, std::ostream *out) {
  *out << path.name;
}

class ScreenReaderListening : public testing::TestWithParam<KeyboardPath> {
 protected:
  // The program, its window active and its keys going through the reader.
  DesktopSession &StartProgram() {
    session_.reset();
    std::vector<std::string> environment = bus_.environment();
    environment.push_back("LSAN_OPTIONS=suppressions=" + kLeakSuppressions +
                          ":print_suppressions=0");
    session_.emplace(std::vector<std::string>{kProgram}, folder_.path(), capture_path(),
                     environment);
    // With no window manager, a click gives the window the keyboard: on the line of text,
    // which does nothing else.
    session_->Click(160, 64, 266, 16);
    // The program hands keys to the reader once it has found it listening.
    const bool heard = test_support::WaitUntil(
        [&] {
          reader_.Listen();
          session_->Xdotool({"key", "shift"});
          return reader_.Says({"key release 0xffe1"}, 200ms);
        },
        kDeadline, 0ms);
    if (!heard) throw std::runtime_error("the screen reader never heard the program's keys");
    return *session_;
  }
  std::filesystem::path capture_path() const { return folder_.path() / "capture.raw"; }

  TempDir folder_;
  SessionBus bus_{folder_.path() / "runtime"};
  ScreenReader reader_{bus_};
  std::optional<DesktopSession> session_;
};

// What went wrong in a try, or nothing.
std::string TryPath(const KeyboardPath &path, DesktopSession &session, ScreenReader &reader,
                    CaptureWatch &capture) {
  if (path.outcome == Outcome::kNoteCut) {
    session.Xdotool({"key", "space"});  // E1, which has the keyboard
    if (!capture.WaitForNewSound()) return "the note never began";
  }
  reader.Listen();
  session.Xdotool(Typing(path.typed));
  if (!reader.Says(path.said, kDeadline)) {
    return "the reader heard:\n" + reader.SaidSinceListening();
  }
  switch (path.outcome) {
    case Outcome::kNothingElse:
      return {};
    case Outcome::kProgramEnds: {
      const auto status = session.program().Wait(kDeadline);
      if (!status) return "the program went on; the reader heard:\n" + reader.SaidSinceListening();
      if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return "the program failed";
      return {};
    }
    case Outcome::kNoteCut: {
      const std::optional<std::size_t> played = capture.WaitForItsEnd();
      if (!played) return "the note never ended";
      if (*played + kRate / 2 > SoundingLength(kSounds / "1_MI1.wav")) {
        return "the note played on: " + std::to_string(*played) + " frames";
      }
      return {};
    }
  }
  return {};
}

TEST_P(ScreenReaderListening, EachTryOfThePathWorksHoweverFastItIsTyped) {
  const KeyboardPath &path = GetParam();
  const bool one_program_a_try = path.outcome == Outcome::kProgramEnds;
  CaptureWatch capture(capture_path());
  std::vector<std::string> failures;
  for (int done = 0; done < kTries; ++done) {
    DesktopSession &session = one_program_a_try || done == 0 ? StartProgram() : *session_;
    const std::string failure = TryPath(path, session, reader_, capture);
    if (!failure.empty()) failures.push_back("try " + std::to_string(done + 1) + ": " + failure);
    if (one_program_a_try) session_.reset();
  }
  std::cout << path.name << ": " << failures.size() << " of " << kTries << " tries failed\n";
  EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures);
}

INSTANTIATE_TEST_SUITE_P(
    Program, ScreenReaderListening,
    testing::Values(
        KeyboardPath{"AltMThenQuitter", "alt+m q", {}, Outcome::kProgramEnds},
        // Alt alone moves to the menu bar, where Entrée opens the first menu.
        KeyboardPath{"AltAloneThenReturnThenQuitter", "alt Return q", {}, Outcome::kProgramEnds},
        KeyboardPath{"AltOThenEachNotation",
                     "alt+o n alt+o o",
                     {"name push button: ré2", "name push button: D2"}},
        KeyboardPath{"AltOThenArreterLeSon", "alt+o a", {}, Outcome::kNoteCut},
        KeyboardPath{"EchapStopsTheNote", "Escape", {}, Outcome::kNoteCut},
        // Back from the first string to the repeat box, then on to the first string again.
        KeyboardPath{"TabAndSpace",
                     "shift+Tab space space Tab",
                     {"focus check box: Répéter x 4", "checked check box: Répéter x 4",
                      "unchecked check box: Répéter x 4", "focus push button: E1"}}),
    [](const testing::TestParamInfo<KeyboardPath> &info) { return info.param.name; });

}  // namespace
