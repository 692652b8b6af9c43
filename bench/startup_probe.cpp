// Starts a windowed program on the current X display and reports, in one line: milliseconds from
// process start until its first window is mapped, its peak resident memory (kB) a second later,
// and the CPU time (ms) it uses in the 10 s after that, or after a click and the note it plays.
//
//   startup_probe [--click X Y] -- PROGRAM [ARGS...]

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kMapTimeout = 20s;
constexpr auto kSettle = 1s;
constexpr auto kNoteEnd = 3s;
constexpr auto kIdleWindow = 10s;

long PeakResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

double CpuMilliseconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) {
      stime = std::stol(field);
      break;
    }
  }
  return double(utime + stime) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

}  // namespace

int main(int argc, char **argv) {
  int first = 1;
  std::string click;
  if (argc > 4 && std::strcmp(argv[1], "--click") == 0) {
    click = std::string(argv[2]) + " " + argv[3];
    first = 4;
  }
  if (first < argc && std::strcmp(argv[first], "--") == 0) ++first;
  if (first >= argc) {
    std::fprintf(stderr, "usage: %s [--click X Y] -- PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }

  xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "no X display\n");
    return 1;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection);

  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[first], argv + first);
    _exit(127);
  }
  xcb_window_t window = 0;
  pollfd watch{xcb_get_file_descriptor(connection), POLLIN, 0};
  while (window == 0 && Clock::now() - start < kMapTimeout) {
    poll(&watch, 1, 100);
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
      if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
        window = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
      }
      std::free(event);
    }
  }
  const double startup_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (window == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::fprintf(stderr, "%s: no window within 20 s\n", argv[first]);
    return 1;
  }
  std::this_thread::sleep_for(kSettle);
  const long peak_kb = PeakResidentKb(pid);
  if (!click.empty()) {
    const std::string command =
        "xdotool mousemove --window " + std::to_string(window) + " " + click + " click 1";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "xdotool failed\n");
    std::this_thread::sleep_for(kNoteEnd);
  }
  const double cpu_before = CpuMilliseconds(pid);
  std::this_thread::sleep_for(kIdleWindow);
  const double idle_cpu_ms = CpuMilliseconds(pid) - cpu_before;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  xcb_disconnect(connection);
  std::printf("startup_ms=%.1f peak_rss_kb=%ld idle_cpu_ms=%.0f\n", startup_ms, peak_kb,
              idle_cpu_ms);
  return 0;
}
