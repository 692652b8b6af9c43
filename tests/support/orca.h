#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace test_support {

// Orca, the screen reader, on the given bus and display, speaking French into nothing from a home
// of its own in `folder`; what it says is read from its debug log. Only one Orca runs per user
// on the machine: the tests that start one run one at a time.
class Orca {
 public:
  struct Speech {
    std::chrono::system_clock::time_point when;  // as Orca logged it
    std::string text;
  };

  // Up, and speaking, once constructed. `environment` gives the session bus (on which the
  // accessibility bus starts on demand), its runtime folder and the display.
  Orca(const std::filesystem::path &folder, const std::vector<std::string> &environment);
  ~Orca();
  Orca(const Orca &) = delete;
  Orca &operator=(const Orca &) = delete;

  // Everything it has said so far, in order.
  std::vector<Speech> Said() const;
  // Lines of its log holding `text`: what it heard and what it made of it.
  std::vector<std::string> LogLines(const std::string &text) const;

 private:
  std::filesystem::path log_;
  std::filesystem::path speech_pid_;  // of the speech-dispatcher Orca starts for itself
  std::unique_ptr<Process> orca_;
};

}  // namespace test_support
