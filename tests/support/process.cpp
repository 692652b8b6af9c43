/*
 * Runs child processes and collects their output and wait status. A Process forks on construction
 * and is killed and reaped on destruction if it has not ended; Run builds on it to return a
 * command's whole output, and ReadUntil reads a descriptor up to a condition or a deadline.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/wait.h"

namespace test_support {

Process::Process(const std::vector<std::string> &argv, const std::vector<std::string> &environment,
                 const std::filesystem::path &working_directory, int stdout_fd, int stderr_fd) {
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    for (const std::string &setting : environment) {
      // Split at the first "=", so "A=b=c" sets A to "b=c"; a name without "=" is unset.
      const auto equals = setting.find('=');
      if (equals == std::string::npos) {
        ::unsetenv(setting.c_str());
      } else {
        ::setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
      }
    }
    // As a desktop starts a program, whatever the shell running the tests ignores.
    for (const int signal : {SIGINT, SIGTERM, SIGQUIT}) ::signal(signal, SIG_DFL);
    if (stdout_fd >= 0) ::dup2(stdout_fd, STDOUT_FILENO);
    if (stderr_fd >= 0) ::dup2(stderr_fd, STDERR_FILENO);
    // A child that cannot start shows only in its status, 126 here or 127 after a failed exec.
    // `_exit` skips the exit handlers and stream buffers copied from the parent.
    if (::chdir(working_directory.c_str()) != 0) ::_exit(126);
    std::vector<char *> args;
    for (const std::string &arg : argv) args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
}

Process::~Process() {
  if (!status_) {
    Signal(SIGKILL);
    Wait(std::chrono::seconds(5));
  }
}

std::optional<int> Process::Wait(std::chrono::milliseconds timeout) {
  WaitUntil(
      [&] {
        int status = 0;
        // A child can be reaped only once, so its status is kept for later calls. It is the raw
        // wait status: exit code 1 reads as 256.
        if (!status_ && ::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
        return status_.has_value();
      },
      timeout, std::chrono::milliseconds(10));
  return status_;
}

void Process::Signal(int signal) const {
  // A pid of 0 or -1 would signal a whole group of processes.
  if (pid_ > 0) ::kill(pid_, signal);
}

std::string ReadUntil(int fd, const std::function<bool(const std::string &)> &done,
                      std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string text;
  // The condition sees the text gathered so far, so a marker split between two reads is still
  // found. Timeout, end of file and errors return the partial text.
  while (!done(text)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd readable{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&readable, 1, int(left.count())) <= 0) break;
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, std::size_t(got));
  }
  return text;
}

std::string Run(const std::vector<std::string> &argv, const std::vector<std::string> &environment) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  std::string output;
  {
    Process process(argv, environment, ".", pipe_fds[1]);
    ::close(pipe_fds[1]);
    char buffer[4096];
    // Drained before waiting, since a child facing a full pipe would block and never exit.
    for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
      output.append(buffer, got);
    ::close(pipe_fds[0]);
    const auto status = process.Wait(std::chrono::seconds(30));
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
      throw std::runtime_error(argv[0] + " failed");
    }
  }
  return output;
}

}  // namespace test_support
