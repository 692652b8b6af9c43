#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace test_support {

// A private sound server as desktops run them, headless: its default sink a null sink (48 kHz
// unless told) whose monitor records what it plays, its socket reachable by any user.
class SoundServer {
 public:
  enum class Kind { PulseAudio, PipeWire };

  // Started in `folder`, and answering once constructed.
  SoundServer(Kind kind, const std::filesystem::path &folder, int rate = 48000);
  ~SoundServer();
  SoundServer(const SoundServer &) = delete;
  SoundServer &operator=(const SoundServer &) = delete;

  std::string address() const { return "unix:" + (folder_ / "native").string(); }
  bool Answers() const;
  // Whether a program's stream plays into it now; a paused (corked) one does not.
  bool Playing() const;
  // Dies at once, as a crashed server does.
  void Kill();
  // A microphone plugged in, made the default input: what is written into the pipe at `pipe`
  // (mono floats at `rate`) is what it hears. Unplugged, it goes.
  void PlugMicrophone(const std::filesystem::path &pipe, int rate);
  void UnplugMicrophone();
  // For a client run by the tests, such as pactl or parec: a runtime folder of its own, since
  // one given the server's would close that folder to other users.
  std::vector<std::string> ClientEnvironment() const;

 private:
  std::string Control(std::vector<std::string> args) const;
  void StartPulseAudio();
  void StartPipeWire();
  std::string NullSink() const;

  std::filesystem::path folder_;
  int rate_;
  std::vector<std::unique_ptr<Process>> processes_;  // started in order, stopped in reverse
  std::string microphone_module_;
};

const char *Name(SoundServer::Kind kind);
void PrintTo(SoundServer::Kind kind, std::ostream *out);

}  // namespace test_support
