#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "listening/string_offset.h"
#include "tuning/tunings.h"

namespace listening {

// What the input is doing, as the listening window tells it.
enum class Input {
  Unknown,    // nothing told yet
  None,       // no microphone on the desktop
  Lost,       // the microphone or the sound server went away
  Listening,  // samples come
};

// What the input is measured against.
enum class Targets {
  Strings,  // the six strings of the tuning
  AnyNote,  // the nearest note of the twelve-tone scale, from 30 Hz to 1.4 kHz
};

// The string (or note) last heard and how far it is from its note.
struct HeardNote {
  StringOffset offset;
  double hz = 0.0;           // the fundamental partial heard
  bool sounding = false;     // false once the note has died: the last reading, kept
  double seconds_ago = 0.0;  // since that reading; 0 while the note sounds
  std::int64_t number = 0;   // which note since listening began: one per pluck
};

// One reading of the trace, the latest last.
struct TracePoint {
  double seconds_ago = 0.0;
  double cents = 0.0;  // from the string then heard
  int position = 0;    // that string, 1 to 6; reading any note, the note, from A4
};

// The six strings of the tuning as the latest strum rang them, in position order (the low E
// first): each one's offset, kept once it is no longer heard; none for a string not heard yet.
struct StrumView {
  std::array<std::optional<StringOffset>, tuning::kStringCount> strings{};
  std::int64_t number = 0;  // which strum since listening began: one each time it is struck
};

// What the window shows at one moment.
struct Snapshot {
  Input input = Input::Unknown;
  double level_db = -120.0;        // the input's peak over the latest kLevelSeconds, dBFS
  bool too_weak = false;           // something is heard, too weakly to read
  std::optional<HeardNote> note;   // nothing before the first note
  std::optional<StrumView> strum;  // while the note latest heard is a strum of the strings
  std::vector<TracePoint> trace;   // the last kTraceSeconds of readings
};

// Between the capture and the window: takes the input's state and samples on the capture's
// thread, and gives the latest snapshot to any thread. Its clock is the input's own frames, so a
// test can feed it samples and read what the window would show, in process.
class Session {
 public:
  static constexpr double kTraceSeconds = 10.0;
  static constexpr double kTraceStepSeconds = 0.05;  // between the trace's points
  static constexpr double kLevelSeconds = 0.1;

  explicit Session(double concert_a = tuning::kStandardConcertA);
  ~Session();
  Session(const Session &) = delete;
  Session &operator=(const Session &) = delete;

  void SetConcertA(double concert_a);
  void SetTuning(const tuning::Tuning &tuning);
  void SetTargets(Targets targets);

  // From the capture's thread.
  void InputChanged(Input input, int rate);  // `rate` in Hz while listening
  void Heard(std::span<const float> samples);

  [[nodiscard]] Snapshot Latest() const;

 private:
  struct State;
  mutable std::mutex mutex_;
  std::unique_ptr<State> state_;
};

}  // namespace listening
