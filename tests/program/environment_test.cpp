// The program where things are not as they should be: signals, a display that goes away, no
// home, a working directory that is gone, a sound it may not read.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/sound/default_sound.h"
#include "platform/sound/device_format.h"
#include "platform/sound/player.h"
#include "tests/support/audio_files.h"
#include "tests/support/desktop_session.h"

namespace {

using namespace std::chrono_literals;
using test_support::DesktopSession;
using test_support::TempDir;

const std::string kProgram = TIVAREL_PROGRAM;
const std::filesystem::path kSounds = TIVAREL_SOUNDS_DIR;
// Beyond a sound's own length: the device may open a little after the click.
constexpr std::size_t kSettleFrames = sound::Player::kRate / 2;

void StartRepeatedArpeggio(const DesktopSession &session) {
  session.Click(8, 56, 113, 25);   // the repeat box
  session.Click(344, 16, 81, 25);  // harpège: over a minute of sound, the window held
  std::this_thread::sleep_for(1s);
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

}  // namespace
