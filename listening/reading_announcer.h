#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "listening/session.h"
#include "tuning/string_table.h"

namespace listening {

// What a screen reader is told of its own accord while the guitarist tunes, and when: no more
// than a voice can say, and nothing while the reading holds.
// - The input's state as it changes: listening, no microphone, microphone lost.
// - The string and the verdict when a note is first read, and whenever either changes: "juste"
//   as soon as the string comes into tune.
// - While the string stays out of tune, how far, once it has moved by kCentsMoved, at most every
//   kCentsEverySeconds.
// - For a strum, which strings are out and which way, whenever that changes, once the strum has
//   rung kStrumSettlingSeconds.
class ReadingAnnouncer {
 public:
  static constexpr double kCentsEverySeconds = 1.5;
  static constexpr double kCentsMoved = 1.0;
  // Between any two sentences: a verdict wavering at the in-tune zone's edge cannot chatter, and
  // whatever changed meanwhile is told once this has passed.
  static constexpr double kLeastGapSeconds = 0.5;
  // A strum's first readings, from a short stretch of it, cannot yet tell a string a few cents
  // out from one in tune: a summary said that soon would be wrong, and a voice cannot take it
  // back.
  static constexpr double kStrumSettlingSeconds = 0.5;

  // How a note heard is named for the ear, as the window names it: its string in the tuning and
  // notation in force ("A1, cinqui\xE8me corde"), or the note itself.
  using Namer = std::function<std::string(const StringOffset &)>;

  // What to say of `heard`, taken at `seconds` on a steady clock, its notes named by `name`,
  // written for the ear; nothing when nothing new is worth saying.
  std::optional<std::string> Next(const Snapshot &heard, const Namer &name, double seconds);

 private:
  struct Told {
    Input input = Input::Unknown;
    std::int64_t note = 0;  // 0 for none
    int string = 0;
    Verdict verdict = Verdict::InTune;
    double cents = 0.0;
    std::string strum;  // the strum's summary; empty for none
  };

  Told told_;
  std::optional<double> told_at_;
  std::int64_t strum_number_ = 0;  // the latest strum heard
  double strum_heard_at_ = 0.0;    // when it was first
};

}  // namespace listening
