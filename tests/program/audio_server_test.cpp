// The program playing through a private PulseAudio server (a null sink on an anonymous socket)
// that dies under it and comes back.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <thread>

#include "tests/support/audio_files.h"
#include "tests/support/desktop_session.h"

namespace {

using namespace std::chrono_literals;
using test_support::DesktopSession;
using test_support::Process;
using test_support::TempDir;

const std::string kProgram = TIVAREL_PROGRAM;

class PulseServer {
 public:
  explicit PulseServer(const std::filesystem::path &folder) : folder_(folder) {
    std::filesystem::create_directories(folder / "home");
    std::filesystem::create_directories(folder / "runtime");
    server_ = std::make_unique<Process>(
        std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                 "--use-pid-file=no", "--disable-shm=yes", "--log-target=stderr",
                                 "-L",
                                 "module-native-protocol-unix auth-anonymous=1 socket=" + socket(),
                                 "-L", "module-null-sink sink_name=null"},
        std::vector<std::string>{"HOME=" + (folder / "home").string(),
                                 "XDG_RUNTIME_DIR=" + (folder / "runtime").string(), "DISPLAY"},
        folder, -1, -1);
    for (int i = 0; i < 100 && !Answers(); ++i) std::this_thread::sleep_for(50ms);
  }
  std::string socket() const { return (folder_ / "native").string(); }
  std::string address() const { return "unix:" + socket(); }
  bool Answers() const {
    try {
      test_support::Run({"pactl", "-s", address(), "info"});
      return true;
    } catch (const std::exception &) {
      return false;
    }
  }
  // The streams playing into the server right now.
  std::string Streams() const {
    return test_support::Run({"pactl", "-s", address(), "list", "short", "sink-inputs"});
  }
  void Kill() {
    server_->Signal(SIGKILL);
    server_->Wait(5s);
  }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<Process> server_;
};

TEST(AudioServer, PlaysThroughItSurvivesItsDeathAndPlaysAgainOnceItIsBack) {
  TempDir folder;
  auto server = std::make_unique<PulseServer>(folder.path() / "pulse");
  ASSERT_TRUE(server->Answers());
  DesktopSession session({kProgram}, folder.path(), folder.path() / "unused.raw",
                         {"SDL_AUDIODRIVER=pulseaudio", "PULSE_SERVER=" + server->address()});
  session.ClickStringButton(1);
  std::this_thread::sleep_for(700ms);
  EXPECT_FALSE(server->Streams().empty()) << "E1 does not play through the server";

  session.Click(8, 56, 113, 25);   // repeat
  session.Click(344, 16, 81, 25);  // the repeated arpeggio: over a minute, the window held
  std::this_thread::sleep_for(1s);
  server->Kill();
  // The note playing then ends within its length and a second; the rest find no device.
  std::this_thread::sleep_for(5s);
  server = std::make_unique<PulseServer>(folder.path() / "pulse");
  ASSERT_TRUE(server->Answers());
  session.Click(8, 56, 113, 25);  // clear the box
  session.ClickStringButton(6);
  std::this_thread::sleep_for(1s);
  EXPECT_FALSE(server->Streams().empty()) << "the device was not opened again";

  const auto status = session.Quit();
  ASSERT_TRUE(status) << "the window no longer answers";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

TEST(AudioServer, WithoutAnyServerTheWindowWorksAndStaysSilent) {
  TempDir folder;
  DesktopSession session(
      {kProgram}, folder.path(), folder.path() / "unused.raw",
      {"SDL_AUDIODRIVER=pulseaudio", "PULSE_SERVER=unix:" + (folder.path() / "none").string()});
  session.ClickStringButton(1);
  session.Click(8, 56, 113, 25);
  session.Click(344, 16, 81, 25);
  std::this_thread::sleep_for(1s);
  const auto status = session.Quit();
  ASSERT_TRUE(status) << "the window no longer answers";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

}  // namespace
