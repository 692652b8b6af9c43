/*
 * Records a sound server's output and works out when a given sample was played. The constructor
 * starts parec with a pipe as its output, and a reader thread turns the bytes into floats and
 * notes how many samples were held as each block arrived. The mutex guards both lists, because
 * tests query them while the thread is still appending. Two helpers, one loading the processor and
 * one dropping root, build on Process or its arguments.
 */
#include "tests/support/server_monitor.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "tests/support/wait.h"

namespace test_support {
namespace {

using namespace std::chrono_literals;

// The blocks that tell when a sample was played: those recorded from half a second before it to
// a fifth of a second after.
constexpr std::size_t kBefore = kMonitorRate / 2, kAfter = kMonitorRate / 5;

Monitor::Clock::duration SamplesTime(std::size_t samples) {
  return std::chrono::duration_cast<Monitor::Clock::duration>(
      std::chrono::duration<double>(double(samples) / kMonitorRate));
}

}  // namespace

Monitor::Monitor(const SoundServer &server) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  // parec is given the server's client environment, so it connects to that server and not to the
  // desktop's own.
  recorder_ = std::make_unique<Process>(
      std::vector<std::string>{"parec", "-d", "null.monitor", "--raw", "--format=s16le",
                               "--rate=" + std::to_string(kMonitorRate), "--channels=1",
                               "--latency-msec=5"},
      server.ClientEnvironment(), ".", fds[1]);
  ::close(fds[1]);
  // The parent's write end is closed by now, so read returns 0 once the recorder ends, which is
  // what stops this loop.
  reader_ = std::thread([this, fd = fds[0]] {
    std::int16_t block[256];
    for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;) {
      const auto now = Clock::now();
      const std::lock_guard lock(mutex_);
      for (ssize_t i = 0; i < got / 2; ++i) samples_.push_back(block[i] / 32768.0f);
      arrivals_.push_back({samples_.size(), now});
    }
    ::close(fd);
  });
}

Monitor::~Monitor() {
  // Ending the recorder first closes the pipe's last writer; joining before that would wait
  // forever.
  recorder_.reset();
  reader_.join();
}

std::size_t Monitor::size() {
  const std::lock_guard lock(mutex_);
  return samples_.size();
}

std::vector<float> Monitor::Samples() {
  const std::lock_guard lock(mutex_);
  return samples_;
}

std::optional<Monitor::Clock::time_point> Monitor::Onset(std::size_t from,
                                                         std::chrono::seconds deadline) {
  std::optional<std::size_t> onset;
  std::optional<Clock::time_point> when;
  WaitUntil(
      [&] {
        const std::lock_guard lock(mutex_);
        // Found once and kept between polls, since samples are only appended. `from` must not
        // exceed the count already recorded.
        if (!onset) {
          const auto sound = std::find_if(samples_.begin() + std::ptrdiff_t(from), samples_.end(),
                                          [](float x) { return x != 0.0f; });
          if (sound != samples_.end()) onset = std::size_t(sound - samples_.begin());
        }
        // Waits for 9600 samples past the onset, so that the later blocks can be weighed too.
        if (!onset || samples_.size() < *onset + kAfter) return false;
        // A block ending at sample 48000 that arrives at 5.010 s puts sample 0 at 4.010 s. Delay
        // can only push this later, so the smallest value is the closest.
        auto origin = Clock::time_point::max();
        for (const Arrival &arrival : arrivals_) {
          if (arrival.end + kBefore >= *onset && arrival.end <= *onset + kAfter) {
            origin = std::min(origin, arrival.when - SamplesTime(arrival.end));
          }
        }
        when = origin + SamplesTime(*onset);
        return true;
      },
      deadline, 1ms);
  return when;
}

bool Monitor::WaitFor(std::size_t samples, std::chrono::seconds deadline) {
  return WaitUntil([&] { return size() >= samples; }, deadline, 10ms);
}

std::vector<std::unique_ptr<Process>> LoadEveryCore() {
  std::vector<std::unique_ptr<Process>> loops;
  // hardware_concurrency may return 0 when the count is unknown; one loop is started even then.
  for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i) {
    loops.push_back(std::make_unique<Process>(
        std::vector<std::string>{"sh", "-c", "while :; do :; done"}, std::vector<std::string>{}));
  }
  return loops;
}

std::vector<std::string> AsOrdinaryUser(std::vector<std::string> command) {
  if (::geteuid() == 0) {
    command.insert(command.begin(),
                   {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
  }
  return command;
}

}  // namespace test_support
