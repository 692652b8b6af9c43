// The program where things are not as they should be: signals, a display that goes away, no
// home, a working directory that is gone, a sound it may not read.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "platform/sound/default_sound.h"
#include "platform/sound/device_format.h"
#include "platform/sound/player.h"
#include "tests/support/audio_files.h"
#include "tests/support/desktop_session.h"
#include "tests/support/wait.h"

namespace {

using namespace std::chrono_literals;
using test_support::DesktopSession;
using test_support::TempDir;

const std::string kProgram = TIVAREL_PROGRAM;
const std::filesystem::path kSounds = TIVAREL_SOUNDS_DIR;
// Beyond a sound's own length: the device may open a little after the click.
constexpr std::size_t kSettleFrames = sound::Player::kRate / 2;

// The command lines of the processes whose environment sets `home`: the program's, and those of
// whatever it started, even once they have left it.
std::vector<std::string> ProcessesWithHome(const std::filesystem::path &home) {
  const std::string setting = "HOME=" + home.string();
  std::vector<std::string> found;
  std::error_code gone;  // a process may end while it is read
  for (const auto &process : std::filesystem::directory_iterator("/proc", gone)) {
    std::ifstream environment(process.path() / "environ", std::ios::binary);
    for (std::string each; std::getline(environment, each, '\0');) {
      if (each != setting) continue;
      std::ifstream command_line(process.path() / "cmdline");
      found.emplace_back(std::istreambuf_iterator<char>(command_line),
                         std::istreambuf_iterator<char>());
      std::replace(found.back().begin(), found.back().end(), '\0', ' ');
    }
  }
  return found;
}

// What a gdbus call prints, run against the D-Bus bus at `address`.
std::string BusCall(const std::string &address, std::vector<std::string> call) {
  call.insert(call.begin(), {"gdbus", "call", "--address", address});
  return test_support::Run(call);
}

// The names of the applications that screen readers see on the accessibility bus.
std::vector<std::string> AccessibleApplications(const std::string &accessibility_bus) {
  const std::string children =
      BusCall(accessibility_bus, {"--dest", "org.a11y.atspi.Registry", "--object-path",
                                  "/org/a11y/atspi/accessible/root", "--method",
                                  "org.a11y.atspi.Accessible.GetChildren"});
  std::vector<std::string> names;
  const std::regex connection("'(:[0-9.]+)'");
  for (std::sregex_iterator each(children.begin(), children.end(), connection), end; each != end;
       ++each) {
    names.push_back(BusCall(
        accessibility_bus,
        {"--dest", (*each)[1].str(), "--object-path", "/org/a11y/atspi/accessible/root", "--method",
         "org.freedesktop.DBus.Properties.Get", "org.a11y.atspi.Accessible", "Name"}));
  }
  return names;
}

void StartRepeatedArpeggio(const DesktopSession &session) {
  session.Click(8, 56, 113, 25);   // the repeat box
  session.Click(344, 16, 81, 25);  // harpège: over a minute of sound, the window held
  ASSERT_TRUE(session.WaitForCapture(sound::Player::kRate / 2)) << "the arpeggio never began";
}

TEST(Environment, TerminationSignalsEndItWithinASecondEvenDuringASequence) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    TempDir folder;
    DesktopSession session({kProgram}, folder.path(), folder.path() / "capture.raw");
    StartRepeatedArpeggio(session);
    session.program().Signal(signal);
    const auto status = session.program().Wait(1s);
    ASSERT_TRUE(status) << "still running a second later";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal);
    // The note playing faded out: the sound ends on silence, with no step beyond the note's own.
    const std::vector<float> output = test_support::ReadRawFloats(folder.path() / "capture.raw");
    const std::vector<float> e1 = test_support::ReadSound(kSounds / "1_MI1.wav");
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(output.back(), 0.0f) << "the sound was cut off, not faded";
    EXPECT_LE(test_support::LargestStep(output), test_support::LargestStep(e1))
        << "the sound stopped with a click";
  }
}

TEST(Environment, TheProgramEndsWhenItsDisplayGoesAway) {
  TempDir folder;
  DesktopSession session({kProgram}, folder.path(), folder.path() / "capture.raw");
  session.StopDisplay();
  EXPECT_TRUE(session.program().Wait(5s)) << "hangs without its display";
}

TEST(Environment, PlaysWithoutHomeAndFromAWorkingDirectoryThatIsGone) {
  TempDir folder;
  const std::filesystem::path gone = folder.path() / "gone";
  std::filesystem::create_directory(gone);
  const std::filesystem::path capture = folder.path() / "capture.raw";
  DesktopSession session({kProgram}, gone, capture, {"HOME"});
  std::filesystem::remove(gone);
  session.ClickStringButton(4);
  const std::vector<float> note = test_support::ReadSound(kSounds / "4_SOL2.wav");
  ASSERT_TRUE(session.WaitForCapture(note.size() + kSettleFrames)) << "G2 never played whole";
  const auto status = session.Quit();
  ASSERT_TRUE(status && WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(test_support::FirstMismatch(
                test_support::AlignedSegment(test_support::ReadRawFloats(capture), note), note),
            -1);
}

TEST(Environment, AnUnreadableSoundInAReadOnlyFolderGivesTheDefaultSound) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run the program as another user";
  using std::filesystem::perms;
  const perms read_only = perms::owner_read | perms::owner_exec | perms::group_read |
                          perms::group_exec | perms::others_read | perms::others_exec;
  TempDir folder;
  std::filesystem::permissions(folder.path(), read_only | perms::owner_write);
  const std::filesystem::path shelf = folder.path() / "read-only";
  std::filesystem::create_directory(shelf);
  // The real note: were the missing permission ignored, E1 would play.
  std::filesystem::copy_file(kSounds / "1_MI1.wav", shelf / "1_MI1.wav");
  std::filesystem::permissions(shelf / "1_MI1.wav", perms::none);
  std::filesystem::permissions(shelf, read_only);
  const std::filesystem::path out = folder.path() / "out";
  std::filesystem::create_directory(out);
  std::filesystem::permissions(out, perms::all);

  DesktopSession session(
      {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", kProgram}, shelf,
      out / "capture.raw");
  session.ClickStringButton(1);
  const sound::Clip fallback = sound::ToDeviceFormat(sound::DefaultSound(), sound::Player::kRate);
  ASSERT_TRUE(session.WaitForCapture(fallback.size() + kSettleFrames))
      << "the default sound never played whole";
  const auto status = session.Quit();
  ASSERT_TRUE(status && WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(
      test_support::FirstMismatch(
          test_support::AlignedSegment(test_support::ReadRawFloats(out / "capture.raw"), fallback),
          fallback),
      -1);
}

TEST(Environment, WithoutASessionBusItStartsNothingAndWritesNothingInTheHome) {
  using std::filesystem::perms;
  TempDir folder;
  std::filesystem::permissions(folder.path(), perms::owner_all | perms::group_read |
                                                  perms::group_exec | perms::others_read |
                                                  perms::others_exec);
  const std::filesystem::path home = folder.path() / "home";
  std::filesystem::create_directory(home);
  std::filesystem::permissions(home, perms::all);  // the program's to write in, as its own home
  // A clean environment but for the display: no bus, no runtime folder, no sound settings. As
  // root, the program runs as another user: the sound server's client starts no server for root.
  std::vector<std::string> command{
      "sh", "-c", R"(exec env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" HOME="$0" "$@")",
      home.string()};
  if (::geteuid() == 0) {
    command.insert(command.end(),
                   {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
  }
  command.push_back(kProgram);

  DesktopSession session(command, folder.path(), folder.path() / "unused.raw");
  session.ClickStringButton(1);  // the first sound opens the audio device, through the server's
                                 // client where there is one
  const auto status = session.Quit();
  ASSERT_TRUE(status && WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);

  std::vector<std::string> written;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(home)) {
    written.push_back(entry.path().string());
  }
  EXPECT_TRUE(written.empty()) << "written in the home: " << testing::PrintToString(written);
  const std::vector<std::string> left = ProcessesWithHome(home);
  EXPECT_TRUE(left.empty()) << "left running: " << testing::PrintToString(left);
}

TEST(Environment, WithASessionBusScreenReadersStillSeeTheWindow) {
  TempDir runtime;  // as a systemd user session's: its bus in "bus", found without an address
  TempDir home;
  const std::string session_bus = "unix:path=" + (runtime.path() / "bus").string();
  test_support::Process bus({"dbus-daemon", "--session", "--nofork", "--address=" + session_bus},
                            {"XDG_RUNTIME_DIR=" + runtime.path().string(),
                             "HOME=" + home.path().string(), "DBUS_SESSION_BUS_ADDRESS"});
  ASSERT_TRUE(test_support::WaitForSocket(runtime.path() / "bus", 20s)) << "no session bus";
  // A screen reader running, as it tells the accessibility bus.
  BusCall(session_bus, {"--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus", "--method",
                        "org.freedesktop.DBus.Properties.Set", "org.a11y.Status",
                        "ScreenReaderEnabled", "<true>"});
  const std::string reply =
      BusCall(session_bus, {"--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus", "--method",
                            "org.a11y.Bus.GetAddress"});
  const std::string accessibility_bus =
      reply.substr(reply.find('\'') + 1, reply.rfind('\'') - reply.find('\'') - 1);

  DesktopSession session({kProgram}, runtime.path(), runtime.path() / "unused.raw",
                         {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR=" + runtime.path().string(),
                          "HOME=" + home.path().string(), "SDL_AUDIODRIVER=dummy"});
  const auto sees_program = [](const std::vector<std::string> &names) {
    return std::any_of(names.begin(), names.end(), [](const std::string &name) {
      return name.find("'tivarel'") != std::string::npos;
    });
  };
  std::vector<std::string> seen;
  test_support::WaitUntil(
      [&] {
        seen = AccessibleApplications(accessibility_bus);
        return sees_program(seen);
      },
      20s, 100ms);
  EXPECT_TRUE(sees_program(seen)) << "screen readers never saw the program, only "
                                  << testing::PrintToString(seen);
  session.program().Signal(SIGTERM);
  EXPECT_TRUE(session.program().Wait(5s)) << "SIGTERM did not stop it";
}

}  // namespace
