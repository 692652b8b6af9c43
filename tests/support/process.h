#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

// A child process started with extra environment settings, killed if still running at the end.
class Process {
 public:
  Process(const std::vector<std::string> &argv, const std::vector<std::string> &environment,
          const std::filesystem::path &working_directory = ".", int stdout_fd = -1,
          int stderr_fd = -1);
  ~Process();
  Process(const Process &) = delete;
  Process &operator=(const Process &) = delete;

  pid_t pid() const { return pid_; }
  // The wait status once it has ended, or nothing if it is still running after `timeout`.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  void Signal(int signal) const;

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Reads from `fd` until `done` holds for all that was read, the writer closes its end or the
// timeout passes; returns all that was read.
std::string ReadUntil(int fd, const std::function<bool(const std::string &)> &done,
                      std::chrono::milliseconds timeout);

// Runs a command to its end and returns its standard output; throws if it fails.
std::string Run(const std::vector<std::string> &argv,
                const std::vector<std::string> &environment = {});

}  // namespace test_support
