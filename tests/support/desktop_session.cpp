/*
 * Starts a message bus, an X server and a Wayland compositor as child processes, and runs a
 * program on such an X server as a user would see it. Each server's constructor blocks until its
 * server can be reached, or throws, and then offers "NAME=value" settings to pass to later
 * children. The bus and the X server report through a pipe, while the compositor's socket is
 * polled. A session finds the program's window once and keeps its id for clicks and for quitting;
 * sound is measured by the size of the capture file. The servers live as long as the objects that
 * own them.
 */
#include "tests/support/desktop_session.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "tests/support/wait.h"

namespace test_support {
namespace {

// The menu bar's height is about 24 px; a click computed with it hits for any from 12 to 36.
constexpr int kMenuBarHeight = 24;

}  // namespace

SessionBus::SessionBus(const std::filesystem::path &runtime_directory) {
  std::filesystem::create_directories(runtime_directory);
  ::chmod(runtime_directory.c_str(), 0700);
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  // The daemon prints its address on standard output, here the pipe's write end. The parent must
  // then close its own copy, or the read below would hang if the daemon died without printing
  // anything.
  daemon_ = std::make_unique<Process>(
      std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=1"},
      std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime_directory.string()}, ".", fds[1]);
  ::close(fds[1]);
  char address[512] = {};
  const ssize_t got = ::read(fds[0], address, sizeof address - 1);
  ::close(fds[0]);
  if (got <= 0) throw std::runtime_error("dbus-daemon did not start");
  environment_ = {"DBUS_SESSION_BUS_ADDRESS=" + std::string(address, std::strcspn(address, "\n")),
                  "XDG_RUNTIME_DIR=" + runtime_directory.string()};
}

Xvfb::Xvfb(const std::filesystem::path &authority, const std::string &screen) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  // The server picks a free display number and writes it to the inherited descriptor given after
  // `-displayfd`. The default screen becomes "1024x768x24", and an answer of "99\n" makes the
  // display ":99".
  std::vector<std::string> command{"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                   "-screen",   "0",          screen + "x24",
                                   "-nolisten", "tcp"};
  if (!authority.empty()) command.insert(command.end(), {"-auth", authority.string()});
  server_ = std::make_unique<Process>(command, std::vector<std::string>{});
  ::close(fds[1]);
  char number[16] = {};
  const ssize_t got = ::read(fds[0], number, sizeof number - 1);
  ::close(fds[0]);
  if (got <= 0) throw std::runtime_error("Xvfb did not start");
  display_ = ":" + std::string(number, std::strcspn(number, "\n"));
}

namespace {

// Connects rather than looking for the file, since a socket file can exist with nobody listening
// on it.
bool SocketAnswers(const std::filesystem::path &path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool answered =
      ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
  ::close(fd);
  return answered;
}

}  // namespace

bool WaitForSocket(const std::filesystem::path &path, std::chrono::milliseconds timeout) {
  return WaitUntil([&] { return SocketAnswers(path); }, timeout, std::chrono::milliseconds(10));
}

Weston::Weston(const std::filesystem::path &runtime_dir) : runtime_dir_(runtime_dir) {
  // The two bare names at the end are removed from the child's environment, so the compositor does
  // not see the desktop the tests run on.
  server_ = std::make_unique<Process>(
      std::vector<std::string>{"weston", "--backend=headless-backend.so", "--socket=" + display_,
                               "--idle-time=0", "--log=" + (runtime_dir / "weston.log").string()},
      std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime_dir.string(), "WAYLAND_DISPLAY",
                               "DISPLAY"});
  const auto answers = [&] { return SocketAnswers(runtime_dir / display_); };
  const auto ended = [&] { return server_->Wait(std::chrono::milliseconds(0)).has_value(); };
  // A compositor that exits early ends the wait at once instead of using up the twenty seconds;
  // the check below tells which of the two happened.
  WaitUntil([&] { return answers() || ended(); }, std::chrono::seconds(20),
            std::chrono::milliseconds(10));
  if (!answers()) {
    throw std::runtime_error("weston did not start: see " + (runtime_dir / "weston.log").string());
  }
}

std::vector<std::string> Weston::environment() const {
  return {"XDG_RUNTIME_DIR=" + runtime_dir_.string(), "WAYLAND_DISPLAY=" + display_};
}

namespace {

// What is appended wins: Process applies settings in order and overwrites, so a caller's own
// SDL_AUDIODRIVER replaces the disk driver.
std::vector<std::string> With(std::vector<std::string> settings,
                              const std::vector<std::string> &more) {
  settings.insert(settings.end(), more.begin(), more.end());
  return settings;
}

}  // namespace

// `xvfb_` is declared before `program_`, so the display is up before the program starts and
// outlives it on destruction. Keep that order.
DesktopSession::DesktopSession(const std::vector<std::string> &command,
                               const std::filesystem::path &working_directory,
                               const std::filesystem::path &capture,
                               std::vector<std::string> environment, int stderr_fd)
    : capture_(capture),
      program_(command,
               With({xvfb_.environment(), "QT_QPA_PLATFORM", "SDL_AUDIODRIVER=disk",
                     "SDL_DISKAUDIOFILE=" + capture.string()},
                    environment),
               working_directory, -1, stderr_fd) {
  // `--sync` blocks until a visible window has a matching title. Ids come one per line, and the
  // first is kept.
  window_ = Xdotool({"search", "--sync", "--onlyvisible", "--name", "^Tivarel"});
  window_ = window_.substr(0, window_.find('\n'));
}

std::size_t DesktopSession::CapturedFrames() const {
  std::error_code error;
  const auto bytes = std::filesystem::file_size(capture_, error);
  // One frame is one float, which holds for mono output only: 176400 bytes are 44100 frames. A
  // file not yet created counts as 0.
  return error ? 0 : std::size_t(bytes / sizeof(float));
}

bool DesktopSession::WaitForCapture(std::size_t frames, std::chrono::seconds deadline) const {
  return WaitUntil([&] { return CapturedFrames() >= frames; }, deadline,
                   std::chrono::milliseconds(5));
}

std::string DesktopSession::OnDisplay(const std::vector<std::string> &command) const {
  return Run(command, {xvfb_.environment()});
}

std::string DesktopSession::Xdotool(std::vector<std::string> args) const {
  args.insert(args.begin(), "xdotool");
  return OnDisplay(args);
}

// The position is translated to root coordinates at each click, so a window that has moved is
// still hit. The time returned is taken after the server has handled the release, so it is never
// earlier than the click itself.
std::chrono::steady_clock::time_point DesktopSession::Click(int left, int top, int width,
                                                            int height) const {
  const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> x(
      xcb_connect(xvfb_.display().c_str(), nullptr), &xcb_disconnect);
  if (xcb_connection_has_error(x.get())) throw std::runtime_error("no connection to the display");
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x.get())).data->root;
  const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> where(
      xcb_translate_coordinates_reply(
          x.get(),
          xcb_translate_coordinates(x.get(), xcb_window_t(std::stoul(window_)), root,
                                    std::int16_t(left + width / 2),
                                    std::int16_t(kMenuBarHeight + top + height / 2)),
          nullptr),
      &std::free);
  if (!where) throw std::runtime_error("the window has gone");
  // A detail of 0 makes the motion absolute. It must come first, as the button events act wherever
  // the pointer is.
  xcb_test_fake_input(x.get(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, where->dst_x,
                      where->dst_y, 0);
  xcb_test_fake_input(x.get(), XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_test_fake_input(x.get(), XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  // A round trip: the server has handled every request before it.
  std::free(xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr));
  return std::chrono::steady_clock::now();
}

// Positions count from 1 and buttons are 56 px apart: position 3 starts at 120, so the click lands
// at x = 120 + 24 = 144, y = 24 + 16 + 12 = 52 in the window.
std::chrono::steady_clock::time_point DesktopSession::ClickStringButton(int position) const {
  return Click(8 + 56 * (position - 1), 16, 49, 25);
}

std::optional<int> DesktopSession::Quit() {
  // No window manager is started here, so the pointer is first put over the window, where X sends
  // keys while no client has taken the focus.
  Xdotool({"mousemove", "--window", window_, "200", "60", "key", "alt+m", "q"});
  return program_.Wait(std::chrono::seconds(10));
}

}  // namespace test_support
