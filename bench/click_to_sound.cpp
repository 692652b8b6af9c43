// Click to sound through the desktop's sound servers: from the X server taking a click (XTest) to
// the first sound of the note in the server's monitor, with the stream at rest (paused a second
// after the last sound) and with it running (within a second of the last sound), through a
// private PulseAudio and a private PipeWire, on an idle machine and with every core busy, the
// program run as an ordinary user. Medians of the rounds asked for (10 unless told).

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/audio_files.h"
#include "tests/support/desktop_session.h"
#include "tests/support/server_monitor.h"
#include "tests/support/sound_server.h"

namespace {

using namespace std::chrono_literals;
using test_support::kMonitorRate;
using test_support::SoundServer;

constexpr std::size_t kNote = std::size_t(3.5 * kMonitorRate);

struct Figures {
  double first = -1;
  std::vector<double> at_rest, running;
};

double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

Figures Measure(SoundServer::Kind kind, bool loaded, int rounds) {
  test_support::TempDir folder;
  std::filesystem::permissions(
      folder.path(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
      std::filesystem::perm_options::add);
  SoundServer server(kind, folder.path() / "server");
  test_support::Monitor monitor(server);
  const auto load = loaded ? test_support::LoadEveryCore()
                           : std::vector<std::unique_ptr<test_support::Process>>{};
  test_support::DesktopSession session(test_support::AsOrdinaryUser({TIVAREL_PROGRAM}),
                                       folder.path(), folder.path() / "unused.raw",
                                       {"SDL_AUDIODRIVER", "PULSE_SERVER=" + server.address()});
  const auto click_to_sound = [&](int position) {
    const std::size_t from = monitor.size();
    const auto clicked = session.ClickStringButton(position);
    const auto onset = monitor.Onset(from, 10s);
    return onset ? std::chrono::duration<double, std::milli>(*onset - clicked).count() : -1.0;
  };
  const auto wait_for_rest = [&] {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (server.Playing() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(20ms);
    }
  };
  Figures figures;
  figures.first = click_to_sound(6);
  for (int round = 0; round < rounds; ++round) {
    monitor.WaitFor(monitor.size() + kNote, 10s);
    wait_for_rest();
    figures.at_rest.push_back(click_to_sound(1));
    monitor.WaitFor(monitor.size() + kNote + kMonitorRate / 4, 10s);
    figures.running.push_back(click_to_sound(6));
  }
  session.Quit();
  return figures;
}

}  // namespace

int main(int argc, char **argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
  std::printf(
      "| Server | Machine | at rest: median (min to max) | running: median (min to max) "
      "| first click after start |\n|---|---|---|---|---|\n");
  for (const auto kind : {SoundServer::Kind::PulseAudio, SoundServer::Kind::PipeWire}) {
    for (const bool loaded : {false, true}) {
      const Figures figures = Measure(kind, loaded, rounds);
      const auto range = [](const std::vector<double> &values) {
        char text[64];
        std::snprintf(text, sizeof text, "%.1f ms (%.1f to %.1f)", Median(values),
                      *std::min_element(values.begin(), values.end()),
                      *std::max_element(values.begin(), values.end()));
        return std::string(text);
      };
      std::printf("| %s | %s | %s | %s | %.1f ms |\n", test_support::Name(kind),
                  loaded ? "every core busy" : "idle", range(figures.at_rest).c_str(),
                  range(figures.running).c_str(), figures.first);
      std::fflush(stdout);
    }
  }
}
