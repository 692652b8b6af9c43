// The built program as a user starts it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/support/audio_files.h"
#include "tests/support/process.h"

namespace {

using namespace std::chrono_literals;
using test_support::Process;

const std::string kProgram = TIVAREL_PROGRAM;

std::string ReadFile(const std::filesystem::path &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Program, WithoutADisplayItSaysSoAndExitsWithFailure) {
  struct Case {
    std::string display;  // the DISPLAY setting: none, or one where no server answers
    std::string message;
  };
  for (const Case &row :
       {Case{"DISPLAY", "DISPLAY"}, Case{"DISPLAY=:4242", "impossible d'ouvrir l'affichage :4242"},
        Case{"DISPLAY=localhost:4242", "impossible d'ouvrir l'affichage localhost:4242"}}) {
    SCOPED_TRACE(row.display);
    test_support::TempDir folder;
    const std::filesystem::path errors = folder.path() / "stderr";
    const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Process program({kProgram}, {row.display, "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, folder.path(),
                    -1, fd);
    ::close(fd);
    const auto status = program.Wait(10s);
    ASSERT_TRUE(status) << "still running";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    EXPECT_NE(ReadFile(errors).find(row.message), std::string::npos) << ReadFile(errors);
  }
}

TEST(Program, CommandLineArgumentsChangeNothing) {
  // Were these handed to Qt, it would take the X11 platform, find no display and stop.
  Process program({kProgram, "-platform", "xcb", "-reverse", "-style", "Windows"},
                  {"QT_QPA_PLATFORM=offscreen", "DISPLAY", "SDL_AUDIODRIVER=dummy"});
  EXPECT_FALSE(program.Wait(1500ms)) << "the program ended by itself";
  program.Signal(SIGTERM);
  const auto status = program.Wait(5s);
  ASSERT_TRUE(status) << "SIGTERM did not stop it";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
}

}  // namespace
