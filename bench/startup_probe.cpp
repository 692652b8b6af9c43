// Starts a windowed program on the current X display and reports, in one line: milliseconds from
// process start until its first window is mapped and until something is first drawn in it, its
// peak resident memory (kB) a second later, and the CPU time (ms) it uses in the 10 s after that,
// or after a click and the note it plays.
//
//   startup_probe [--click X Y | --startup-only] -- PROGRAM [ARGS...]
//
// --startup-only reports the two start-up times alone and stops the program at once.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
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

// What the probe sees of the program's start: its first window mapped, then drawn into.
struct Start {
  xcb_window_t window = 0;
  double mapped_ms = -1;
  double drawn_ms = -1;
};

// Follows the display from the program's launch until its first window is mapped and drawn into.
// Every top-level window gets a damage record as it is created, so that the first drawing is seen
// however soon after mapping it comes.
Start WatchStart(xcb_connection_t *connection, uint8_t damage_event, Clock::time_point launch) {
  Start start;
  const auto since_launch = [launch] {
    return std::chrono::duration<double, std::milli>(Clock::now() - launch).count();
  };
  pollfd watch{xcb_get_file_descriptor(connection), POLLIN, 0};
  while (start.drawn_ms < 0 && Clock::now() - launch < kMapTimeout) {
    poll(&watch, 1, 100);
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
      const uint8_t type = event->response_type & 0x7f;
      if (type == XCB_CREATE_NOTIFY) {
        const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
        xcb_damage_create(connection, xcb_generate_id(connection), created->window,
                          XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(connection);
      } else if (type == XCB_MAP_NOTIFY && start.window == 0) {
        start.window = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
        start.mapped_ms = since_launch();
      } else if (type == damage_event + XCB_DAMAGE_NOTIFY && start.window != 0 &&
                 reinterpret_cast<xcb_damage_notify_event_t *>(event)->drawable == start.window) {
        start.drawn_ms = since_launch();
      }
      std::free(event);
    }
  }
  return start;
}

}  // namespace

int main(int argc, char **argv) {
  int first = 1;
  std::string click;
  bool startup_only = false;
  if (argc > 4 && std::strcmp(argv[1], "--click") == 0) {
    click = std::string(argv[2]) + " " + argv[3];
    first = 4;
  } else if (argc > 1 && std::strcmp(argv[1], "--startup-only") == 0) {
    startup_only = true;
    first = 2;
  }
  if (first < argc && std::strcmp(argv[first], "--") == 0) ++first;
  if (first >= argc) {
    std::fprintf(stderr, "usage: %s [--click X Y | --startup-only] -- PROGRAM [ARGS...]\n",
                 argv[0]);
    return 2;
  }

  xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "no X display\n");
    return 1;
  }
  const xcb_query_extension_reply_t *damage = xcb_get_extension_data(connection, &xcb_damage_id);
  if (damage == nullptr || !damage->present) {
    std::fprintf(stderr, "the X server has no DAMAGE extension\n");
    return 1;
  }
  std::free(xcb_damage_query_version_reply(
      connection, xcb_damage_query_version(connection, XCB_DAMAGE_MAJOR_VERSION, 1), nullptr));
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection);

  const auto launch = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[first], argv + first);
    _exit(127);
  }
  const Start start = WatchStart(connection, damage->first_event, launch);
  if (start.drawn_ms < 0 || startup_only) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    xcb_disconnect(connection);
    if (start.drawn_ms < 0) {
      std::fprintf(stderr, "%s: no window drawn within 20 s\n", argv[first]);
      return 1;
    }
    std::printf("startup_ms=%.1f drawn_ms=%.1f\n", start.mapped_ms, start.drawn_ms);
    return 0;
  }
  std::this_thread::sleep_for(kSettle);
  const long peak_kb = PeakResidentKb(pid);
  if (!click.empty()) {
    const std::string command =
        "xdotool mousemove --window " + std::to_string(start.window) + " " + click + " click 1";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "xdotool failed\n");
    std::this_thread::sleep_for(kNoteEnd);
  }
  const double cpu_before = CpuMilliseconds(pid);
  std::this_thread::sleep_for(kIdleWindow);
  const double idle_cpu_ms = CpuMilliseconds(pid) - cpu_before;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  xcb_disconnect(connection);
  std::printf("startup_ms=%.1f drawn_ms=%.1f peak_rss_kb=%ld idle_cpu_ms=%.0f\n", start.mapped_ms,
              start.drawn_ms, peak_kb, idle_cpu_ms);
  return 0;
}
