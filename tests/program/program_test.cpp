// The built program as a user starts it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include "tests/support/audio_files.h"
#include "tests/support/desktop_session.h"
#include "tests/support/process.h"

namespace {

using namespace std::chrono_literals;
using test_support::Process;

// Runs the built program as a child process and judges it from outside, by how it ends and what it
// writes to standard error. The first group gives it displays it cannot use, one row per case, and
// expects a message in French and exit status 1. The second runs it on a Weston compositor and
// follows the Wayland protocol trace through a pipe. The last passes it command-line options meant
// for Qt. The tests where it does start stop it with SIGTERM and expect it to die of that signal.
const std::string kProgram = TIVAREL_PROGRAM;
const std::string kQtPlugins = TIVAREL_QT_PLUGINS_DIR;
// Two X authorisation cookies: the one the server takes, and another.
constexpr const char *kServerCookie = "0123456789abcdef0123456789abcdef";
// As well formed as the other, 32 hexadecimal digits for 16 bytes, so the X server can refuse it
// only for its value.
constexpr const char *kWrongCookie = "fedcba9876543210fedcba9876543210";

// A file that cannot be opened reads as an empty string, so a check on its contents then fails by
// not finding the text.
std::string ReadFile(const std::filesystem::path &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Where a row's display is: nowhere, on an X server that wants a cookie, or on a compositor.
enum class Server { kNone, kXWantingACookie, kCompositor };

// Rows are written as aggregates, so the order of the fields matters; the last one has a default
// and is left out by the rows that don't need it.
struct DisplayFailure {
  std::string name;
  Server server;
  // Settings over a session with no display; "{folder}" stands for the row's own folder, which
  // holds "wrong-cookie", an authority file whose cookie the X server does not take.
  std::vector<std::string> environment;
  // Looked for anywhere in standard error, so other output around it does no harm.
  std::string message;
  bool without_platform_plugins = false;  // as if Qt's platform plugins were not installed
};

void PrintTo(const DisplayFailure &row, std::ostream *out) {
  *out << row.name;
}

class DisplayFailureTest : public testing::TestWithParam<DisplayFailure> {};

// Replaces the first "{folder}" only, and returns a setting without one unchanged. With the folder
// /tmp/a, "XAUTHORITY={folder}/none" becomes "XAUTHORITY=/tmp/a/none".
std::string WithFolder(std::string setting, const std::filesystem::path &folder) {
  if (const auto at = setting.find("{folder}"); at != std::string::npos) {
    setting.replace(at, std::strlen("{folder}"), folder.string());
  }
  return setting;
}

TEST_P(DisplayFailureTest, ItSaysWhyOnStandardErrorAndExitsWithFailure) {
  const DisplayFailure &row = GetParam();
  if (row.without_platform_plugins && ::geteuid() != 0) {
    GTEST_SKIP() << "needs root, to hide Qt's plugins in a mount namespace of its own";
  }
  test_support::TempDir folder;
  // Bare names stand for variables to leave unset. The server's settings and then the row's are
  // appended after them, and the test relies on the later entry for a variable prevailing:
  // "DISPLAY=tivarel" has to win over "DISPLAY".
  std::vector<std::string> environment{"DISPLAY",         "WAYLAND_DISPLAY",  "WAYLAND_SOCKET",
                                       "QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "XAUTHORITY"};
  // Declared out here so that whichever server the row wants outlives the program, which is
  // created later and so destroyed earlier.
  std::optional<test_support::Xvfb> x_server;
  std::optional<test_support::Weston> compositor;
  if (row.server == Server::kXWantingACookie) {
    const std::filesystem::path cookies = folder.path() / "server-cookies";
    // The cookie file has to exist before the server starts, when its display number is not known
    // yet. Filing the cookie under :0 is enough, as an X server accepts the cookies in its
    // authority file whatever display they are listed for.
    test_support::Run({"xauth", "-f", cookies.string(), "add", ":0", ".", kServerCookie});
    x_server.emplace(cookies);
    // A client looks its cookie up by display, so this entry needs the server's real number. Under
    // another number the program would find no cookie to send, which is the case of the row
    // without an authority file.
    test_support::Run({"xauth", "-f", (folder.path() / "wrong-cookie").string(), "add",
                       x_server->display(), ".", kWrongCookie});
    environment.push_back(x_server->environment());
  } else if (row.server == Server::kCompositor) {
    compositor.emplace(folder.path());
    for (const std::string &setting : compositor->environment()) environment.push_back(setting);
  }
  for (const std::string &setting : row.environment) {
    environment.push_back(WithFolder(setting, folder.path()));
  }
  std::vector<std::string> command{kProgram};
  if (row.without_platform_plugins) {
    // An empty tmpfs covers the plugin folder in a mount namespace of this command's own, so the
    // rest of the machine still sees the plugins. The two arguments after the script become $0 and
    // $1, and exec puts the program in the shell's place, so the status waited for is the
    // program's.
    command = {"unshare",
               "--mount",
               "sh",
               "-c",
               "mount -t tmpfs none \"$0\" && exec \"$1\"",
               kQtPlugins + "/platforms",
               kProgram};
  }

  const std::filesystem::path errors = folder.path() / "stderr";
  // A file rather than a pipe: nobody has to read it while the program runs, and it can be read
  // several times afterwards.
  const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  Process program(command, environment, folder.path(), -1, fd);
  ::close(fd);
  const auto status = program.Wait(20s);
  ASSERT_TRUE(status) << "still running";
  // An exit status means something only after a normal exit. This also catches Qt's own way of
  // giving up when it can load no platform plugin, which is to abort.
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << ": "
                                  << ReadFile(errors);
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  EXPECT_NE(ReadFile(errors).find(row.message), std::string::npos) << ReadFile(errors);
}

// Each row but the last leaves one thing wrong with the display itself. Display 4242 counts on
// nothing listening there; with "localhost" it is reached over TCP, on port 6000 + 4242 = 10242.
// The Wayland rows that name no display expect wayland-0, the default name. The last row needs a
// live compositor, so that the missing plugin is the only reason to fail.
INSTANTIATE_TEST_SUITE_P(
    Program, DisplayFailureTest,
    testing::Values(
        DisplayFailure{"NoDisplaySet",
                       Server::kNone,
                       {},
                       "aucun affichage : les variables DISPLAY et WAYLAND_DISPLAY ne sont pas "
                       "définies"},
        DisplayFailure{"XAskedWithoutDisplay",
                       Server::kNone,
                       {"QT_QPA_PLATFORM=xcb"},
                       "aucun affichage : la variable DISPLAY n'est pas définie"},
        DisplayFailure{"XDisplayNamedWrongly",
                       Server::kNone,
                       {"DISPLAY=tivarel"},
                       "impossible d'ouvrir l'affichage tivarel : ce nom d'affichage n'est pas "
                       "valide"},
        DisplayFailure{"XDisplayNotAnswering",
                       Server::kNone,
                       {"DISPLAY=:4242"},
                       "impossible d'ouvrir l'affichage :4242 : aucun serveur X ne répond"},
        DisplayFailure{"RemoteXDisplayNotAnswering",
                       Server::kNone,
                       {"DISPLAY=localhost:4242"},
                       "impossible d'ouvrir l'affichage localhost:4242 : le serveur X ne répond "
                       "pas ou refuse la connexion"},
        DisplayFailure{"XDisplayWithoutAnAuthorityFile",
                       Server::kXWantingACookie,
                       {"XAUTHORITY={folder}/none"},
                       "le serveur X refuse la connexion (vérifiez XAUTHORITY)"},
        DisplayFailure{"XDisplayWithAWrongCookie",
                       Server::kXWantingACookie,
                       {"XAUTHORITY={folder}/wrong-cookie"},
                       "le serveur X refuse la connexion (vérifiez XAUTHORITY)"},
        DisplayFailure{"WaylandAskedWithoutCompositor",
                       Server::kNone,
                       {"QT_QPA_PLATFORM=wayland", "XDG_RUNTIME_DIR={folder}"},
                       "impossible d'ouvrir l'affichage Wayland wayland-0 : aucun compositeur ne "
                       "répond"},
        DisplayFailure{"WaylandAskedWithoutRuntimeFolder",
                       Server::kNone,
                       {"QT_QPA_PLATFORM=wayland", "XDG_RUNTIME_DIR"},
                       "impossible d'ouvrir l'affichage Wayland wayland-0 : la variable "
                       "XDG_RUNTIME_DIR n'est pas définie"},
        DisplayFailure{"WaylandSessionWhoseCompositorIsGone",
                       Server::kNone,
                       {"XDG_SESSION_TYPE=wayland", "XDG_RUNTIME_DIR={folder}",
                        "WAYLAND_DISPLAY=wayland-gone"},
                       "impossible d'ouvrir l'affichage Wayland wayland-gone : aucun compositeur "
                       "ne répond"},
        DisplayFailure{"WaylandAskedWithoutItsPlugin",
                       Server::kCompositor,
                       {"QT_QPA_PLATFORM=wayland"},
                       "impossible d'ouvrir l'affichage Wayland wayland-test : le module « "
                       "wayland » de Qt n'est pas installé (paquet qt6-wayland)",
                       true}),
    [](const testing::TestParamInfo<DisplayFailure> &info) { return info.param.name; });

// On Wayland with no X server: the program starts, names its toplevel and draws it, and ends
// on SIGTERM like anywhere else, with no protocol error. Outside a Wayland session Qt would look
// for X11 alone; the program finds Wayland all the same.
class WaylandTest : public testing::TestWithParam<std::string> {};

TEST_P(WaylandTest, StartsUnderTitleAndAppIdAndEndsCleanly) {
  test_support::TempDir folder;
  test_support::Weston compositor(folder.path());
  std::vector<std::string> environment = compositor.environment();
  environment.insert(environment.end(), {"DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_DEBUG=client",
                                         "SDL_AUDIODRIVER=dummy", GetParam()});
  int log[2];
  // The pipe reaches its end only when no copy of the write end is left open, so the test closes
  // its own copy right after the start, and O_CLOEXEC keeps stray copies from passing to a child.
  ASSERT_EQ(::pipe2(log, O_CLOEXEC), 0);
  Process program({kProgram}, environment, folder.path(), -1, log[1]);
  ::close(log[1]);

  // The toplevel's surface, named where the toplevel is made; drawn once a buffer is attached.
  const std::regex made(R"(get_xdg_surface\(new id xdg_surface@\d+, (wl_surface@\d+)\))");
  const auto drawn = [&](const std::string &text) {
    std::smatch surface;
    if (!std::regex_search(text, surface, made)) return false;
    return text.find("-> " + surface[1].str() + ".attach(wl_buffer@", surface.position()) !=
           std::string::npos;
  };
  std::string messages = test_support::ReadUntil(log[0], drawn, 20s);
  ASSERT_TRUE(drawn(messages)) << "the window was never drawn:\n" << messages;
  // Title and application id must already be in what was read by the time the drawing was seen.
  EXPECT_NE(messages.find(R"(.set_title("Tivarel     v1.0.1"))"), std::string::npos);
  EXPECT_NE(messages.find(R"(.set_app_id("org.tivarel.Tivarel"))"), std::string::npos);

  program.Signal(SIGTERM);
  // The condition never holds, so this goes on collecting what the program writes while it ends,
  // and an error reported that late is still found below. Reading before waiting also keeps the
  // program from blocking on a full pipe.
  messages += test_support::ReadUntil(
      log[0], [](const std::string &) { return false; }, 10s);
  ::close(log[0]);
  const auto status = program.Wait(5s);
  ASSERT_TRUE(status) << "SIGTERM did not stop it";
  // Dying of the signal is what is wanted: a program that caught SIGTERM and exited with 0 would
  // fail here.
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
  // Object 1 is always the wl_display, and its error event is how a compositor reports a fatal
  // protocol error.
  EXPECT_EQ(messages.find("wl_display@1.error("), std::string::npos) << messages;
}

INSTANTIATE_TEST_SUITE_P(Program, WaylandTest,
                         testing::Values("XDG_SESSION_TYPE=wayland", "XDG_SESSION_TYPE"),
                         [](const testing::TestParamInfo<std::string> &info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so the setting itself cannot serve; its "=" tells the two
                           // cases apart.
                           return info.param.find('=') == std::string::npos
                                      ? "OutsideAWaylandSession"
                                      : "InAWaylandSession";
                         });

TEST(Program, CommandLineArgumentsChangeNothing) {
  // Were these handed to Qt, it would take the X11 platform, find no display and stop.
  Process program({kProgram, "-platform", "xcb", "-reverse", "-style", "Windows"},
                  {"QT_QPA_PLATFORM=offscreen", "DISPLAY", "SDL_AUDIODRIVER=dummy"});
  // No status within the time means the program is still running, which is the success here, so a
  // passing run always spends the full 1.5 s.
  EXPECT_FALSE(program.Wait(1500ms)) << "the program ended by itself";
  program.Signal(SIGTERM);
  const auto status = program.Wait(5s);
  ASSERT_TRUE(status) << "SIGTERM did not stop it";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
}

}  // namespace
