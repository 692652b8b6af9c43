#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace test_support {

// A private session bus, on which the accessibility bus is started on demand, as on a desktop.
class SessionBus {
 public:
  explicit SessionBus(const std::filesystem::path &runtime_directory);
  // The bus's address and the runtime folder, for the programs on it.
  const std::vector<std::string> &environment() const { return environment_; }

 private:
  std::unique_ptr<Process> daemon_;  // ending it ends the accessibility bus it started
  std::vector<std::string> environment_;
};

// A private X server on a display number of its own choosing; given an authority file, it lets in
// only the clients that hold one of its cookies.
class Xvfb {
 public:
  explicit Xvfb(const std::filesystem::path &authority = {}, const std::string &screen = "1024x768");
  const std::string &display() const { return display_; }
  std::string environment() const { return "DISPLAY=" + display_; }
  void Stop() { server_.reset(); }

 private:
  std::unique_ptr<Process> server_;
  std::string display_;
};

// Waits until a program listens on the Unix socket at `path`; whether it came in time.
bool WaitForSocket(const std::filesystem::path &path, std::chrono::milliseconds timeout);

// A headless Wayland compositor whose socket is in `runtime_dir`.
class Weston {
 public:
  explicit Weston(const std::filesystem::path &runtime_dir);
  const std::string &display() const { return display_; }
  std::vector<std::string> environment() const;

 private:
  std::filesystem::path runtime_dir_;
  std::string display_ = "wayland-test";
  std::unique_ptr<Process> server_;
};

// The program on a private display, started in `working_directory`, everything it plays written
// by SDL's disk driver to `capture` (unless `environment` says otherwise), what it says on standard
// error to `stderr_fd` where one is given; driven with xdotool as a user would.
class DesktopSession {
 public:
  DesktopSession(const std::vector<std::string> &command,
                 const std::filesystem::path &working_directory,
                 const std::filesystem::path &capture, std::vector<std::string> environment = {},
                 int stderr_fd = -1);
  const std::string &display() const { return xvfb_.display(); }
  const std::string &window() const { return window_; }
  // Frames the audio device has taken so far; false once `deadline` has passed without them.
  std::size_t CapturedFrames() const;
  [[nodiscard]] bool WaitForCapture(std::size_t frames,
                                    std::chrono::seconds deadline = std::chrono::seconds(30)) const;
  Process &program() { return program_; }
  // The display goes away under the program's feet.
  void StopDisplay() { xvfb_.Stop(); }
  // Runs an X client, such as xdotool or xprop, on the session's display; returns its output.
  std::string OnDisplay(const std::vector<std::string> &command) const;
  std::string Xdotool(std::vector<std::string> args) const;
  // Clicks the middle of a control given by its place in the client area, as the mouse does
  // (XTest); returns once the X server has taken the click.
  std::chrono::steady_clock::time_point Click(int left, int top, int width, int height) const;
  std::chrono::steady_clock::time_point ClickStringButton(int position) const;
  // "Menu" › "Quitter" from the keyboard; the wait status once the program has ended.
  std::optional<int> Quit();

 private:
  Xvfb xvfb_;
  std::filesystem::path capture_;
  Process program_;
  std::string window_;
};

}  // namespace test_support
