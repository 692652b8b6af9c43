#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/sound_server.h"

namespace test_support {

inline constexpr int kMonitorRate = 48000;

// The server's null sink heard through its monitor, recorded as it plays. The monitor runs in
// real time, so a sample's index tells when it was played, counted from a moment that the block
// that arrived soonest after being played tells best. PipeWire's monitor delivers a little less
// than real time, so that moment is taken from the blocks around the sample, not from the first.
class Monitor {
 public:
  using Clock = std::chrono::steady_clock;

  explicit Monitor(const SoundServer &server);
  ~Monitor();
  Monitor(const Monitor &) = delete;
  Monitor &operator=(const Monitor &) = delete;

  std::size_t size();
  std::vector<float> Samples();
  // When the first sound after sample `from` was played.
  std::optional<Clock::time_point> Onset(std::size_t from, std::chrono::seconds deadline);
  // Until the monitor has recorded `samples` in all, or `deadline` has passed.
  bool WaitFor(std::size_t samples, std::chrono::seconds deadline);

 private:
  std::unique_ptr<Process> recorder_;
  std::thread reader_;
  std::mutex mutex_;
  std::vector<float> samples_;
  struct Arrival {
    std::size_t end;  // samples recorded with this block
    Clock::time_point when;
  };
  std::vector<Arrival> arrivals_;
};

// A busy loop on every core, as a build or a browser would make.
std::vector<std::unique_ptr<Process>> LoadEveryCore();

// `command` run as an ordinary user where the tests run as root, as a desktop user runs it.
std::vector<std::string> AsOrdinaryUser(std::vector<std::string> command);

}  // namespace test_support
