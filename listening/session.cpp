#include "listening/session.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <stdexcept>

#include "listening/pitch_detector.h"
#include "listening/strum_detector.h"

namespace listening {
namespace {

// A peak above this is something heard: a note too weak to read is said to be so.
constexpr double kHeardDb = -70.0;
// Unpitched this long while something is heard, the signal is too weak (or not a note).
constexpr double kTooWeakAfterSeconds = 0.5;

// Where the partials leave a note's octave in doubt: any octave, reading any note.
void Expect(PitchDetector &detector, Targets targets,
            const std::array<double, tuning::kStringCount> &strings_hz) {
  detector.Expect(targets == Targets::AnyNote ? std::span<const double>() : std::span(strings_hz));
}

double Decibels(double amplitude) {
  return amplitude > 1e-6 ? 20 * std::log10(amplitude) : -120.0;
}

}  // namespace

struct Session::State {
  double concert_a;
  const tuning::Tuning *tuning = &tuning::kStandardTuning;
  Targets targets = Targets::Strings;
  bool targets_changed = false;  // the concert A, tuning or targets, since the detector heard
  bool range_changed = false;    // the targets, since the detector was made

  std::array<double, tuning::kStringCount> StringsHz() const {
    return tuning::Frequencies(*tuning, concert_a);
  }

  // What was heard was heard against the former targets.
  void ChangeTargets() {
    targets_changed = true;
    note.reset();
    trace.clear();
    strum.reset();
  }
  Input input = Input::Unknown;
  int rate = 0;
  std::unique_ptr<PitchDetector> detector;  // used on the capture's thread alone
  std::unique_ptr<StrumDetector> strums;    // the same, reading the strings
  std::vector<Reading> readings;            // the latest samples', on the same thread
  std::vector<StrumReading> strum_readings;
  std::int64_t frames = 0;  // heard since listening started

  // The input's peak, in stretches of kLevelSeconds: the latest whole one and the one filling.
  float level_peak = 0.0f, filling_peak = 0.0f;
  std::int64_t filling_frames = 0;

  std::optional<HeardNote> note;
  std::int64_t note_frame = 0;      // when the note's latest reading was made
  std::int64_t note_number = 0;     // the detector's number for it
  std::int64_t notes_heard = 0;     // since the session began, whatever the input did
  std::int64_t pitched_frame = -1;  // the latest pitched reading, or -1
  std::int64_t heard_from = -1;     // since when something is heard without a break, or -1
  struct Point {
    std::int64_t first_frame;  // of the step it stands for
    std::int64_t frame;
    double cents;
    int position;
  };
  std::deque<Point> trace;
  std::optional<StrumView> strum;

  double Seconds(std::int64_t frame_count) const {
    return rate > 0 ? double(frame_count) / rate : 0.0;
  }

  // A note's string (or note) is the one nearest its first reading, until the next note.
  StringOffset OffsetOf(const Reading &reading, bool same_note) const {
    if (targets == Targets::AnyNote) {
      return same_note ? OffsetFromNote(note->offset.semitones_from_a4, reading.hz, concert_a)
                       : NearestNote(reading.hz, concert_a);
    }
    return same_note ? OffsetFrom(note->offset.string, reading.hz, concert_a, *tuning)
                     : NearestString(reading.hz, concert_a, *tuning);
  }

  PitchDetector::Range Range() const {
    return targets == Targets::Strings ? PitchDetector::kGuitarStrings : PitchDetector::kAnyNote;
  }

  void TakeStrum(const StrumReading &reading);

  void Take(const Reading &reading) {
    if (!reading.pitched) {
      if (note) note->sounding = false;
      return;
    }
    pitched_frame = reading.end_frame;
    const bool same_note = reading.note == note_number && note;
    const StringOffset offset = OffsetOf(reading, same_note);
    if (!same_note) ++notes_heard;
    note_number = reading.note;
    note = HeardNote{.offset = offset, .hz = reading.hz, .sounding = true, .number = notes_heard};
    note_frame = reading.end_frame;
    // One point for each kTraceStepSeconds: the latest reading in it.
    const int position =
        targets == Targets::Strings ? offset.string.position : offset.semitones_from_a4;
    if (!trace.empty() && trace.back().position == position &&
        reading.end_frame - trace.back().first_frame < std::int64_t(kTraceStepSeconds * rate)) {
      trace.back().frame = reading.end_frame;
      trace.back().cents = offset.cents;
    } else {
      trace.push_back({reading.end_frame, reading.end_frame, offset.cents, position});
    }
  }
};

void Session::State::TakeStrum(const StrumReading &reading) {
  if (!reading.strum) {
    strum.reset();
    return;
  }
  // Struck again, the strum starts afresh once its first strings are read.
  const bool heard = std::any_of(reading.hz.begin(), reading.hz.end(),
                                 [](const std::optional<double> &hz) { return hz.has_value(); });
  if (!strum || (strum->number != reading.strike && heard)) {
    strum = StrumView{.number = reading.strike};
  }
  for (int i = 0; i < tuning::kStringCount; ++i) {
    const auto &hz = reading.hz[std::size_t(i)];
    if (hz)
      strum->strings[std::size_t(i)] = OffsetFrom(tuning::StringAt(i + 1), *hz, concert_a, *tuning);
  }
}

Session::Session(double concert_a) : state_(std::make_unique<State>()) {
  state_->concert_a = concert_a;
}

Session::~Session() = default;

void Session::SetConcertA(double concert_a) {
  const std::lock_guard lock(mutex_);
  state_->concert_a = concert_a;
  state_->ChangeTargets();
}

void Session::SetTuning(const tuning::Tuning &tuning) {
  const std::lock_guard lock(mutex_);
  state_->tuning = &tuning;
  state_->ChangeTargets();
}

void Session::SetTargets(Targets targets) {
  const std::lock_guard lock(mutex_);
  if (state_->targets == targets) return;
  state_->targets = targets;
  state_->range_changed = true;
  state_->ChangeTargets();
}

void Session::InputChanged(Input input, int rate) {
  std::unique_ptr<PitchDetector> detector;
  std::unique_ptr<StrumDetector> strums;
  if (input == Input::Listening) {
    try {
      PitchDetector::Range range;
      {
        const std::lock_guard lock(mutex_);
        range = state_->Range();
        state_->range_changed = false;
      }
      detector = std::make_unique<PitchDetector>(rate, range);
      strums = std::make_unique<StrumDetector>(rate);
      const std::lock_guard lock(mutex_);
      Expect(*detector, state_->targets, state_->StringsHz());
      strums->Expect(state_->StringsHz());
    } catch (const std::invalid_argument &) {
      input = Input::None;  // a rate nothing can read
    }
  }
  const std::lock_guard lock(mutex_);
  State &s = *state_;
  s.input = input;
  s.rate = detector ? rate : 0;
  s.detector = std::move(detector);
  s.strums = std::move(strums);
  s.strum.reset();
  s.frames = 0;
  s.level_peak = s.filling_peak = 0.0f;
  s.filling_frames = 0;
  s.pitched_frame = -1;
  s.heard_from = -1;
  s.trace.clear();
  if (s.note) s.note->sounding = false;
  s.note_frame = 0;
  s.note_number = 0;  // a new detector counts its notes from 1 again
}

void Session::Heard(std::span<const float> samples) {
  // The detector is the capture thread's alone: only what it found is handed over under the lock.
  PitchDetector *detector;
  std::optional<std::array<double, tuning::kStringCount>> expected;
  std::optional<PitchDetector::Range> range;
  Targets targets;
  {
    const std::lock_guard lock(mutex_);
    detector = state_->detector.get();
    targets = state_->targets;
    if (state_->targets_changed) expected = state_->StringsHz();
    if (state_->range_changed && detector) range = state_->Range();
    state_->targets_changed = state_->range_changed = false;
  }
  if (!detector) return;
  if (range) {
    // Another range is another detector: made once, when the guitarist changes the targets.
    auto remade = std::make_unique<PitchDetector>(state_->rate, *range);
    auto strums = std::make_unique<StrumDetector>(state_->rate);
    detector = remade.get();
    const std::lock_guard lock(mutex_);
    state_->detector = std::move(remade);
    state_->strums = std::move(strums);
    expected = state_->StringsHz();
  }
  if (expected) {
    Expect(*detector, targets, *expected);
    state_->strums->Expect(*expected);
  }
  std::vector<Reading> &readings = state_->readings;
  readings.clear();
  detector->Feed(samples, [&readings](const Reading &reading) { readings.push_back(reading); });
  // Any note read is not played on the open strings: no strum is looked for.
  std::vector<StrumReading> &strum_readings = state_->strum_readings;
  strum_readings.clear();
  if (targets == Targets::Strings) {
    state_->strums->Feed(samples, [&strum_readings](const StrumReading &reading) {
      strum_readings.push_back(reading);
    });
  }

  const std::lock_guard lock(mutex_);
  State &s = *state_;
  const auto level_frames = std::int64_t(kLevelSeconds * s.rate);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const float size = std::isfinite(samples[i]) ? std::abs(samples[i]) : 0.0f;
    s.filling_peak = std::max(s.filling_peak, size);
    if (++s.filling_frames == level_frames) {
      const bool heard = Decibels(s.filling_peak) > kHeardDb;
      if (!heard) s.heard_from = -1;
      if (heard && s.heard_from < 0) s.heard_from = s.frames + std::int64_t(i) + 1 - level_frames;
      s.level_peak = s.filling_peak;
      s.filling_peak = 0.0f;
      s.filling_frames = 0;
    }
  }
  s.frames += std::int64_t(samples.size());
  for (const Reading &reading : readings) s.Take(reading);
  for (const StrumReading &reading : strum_readings) s.TakeStrum(reading);
  // The trace's oldest points go as time passes, whether or not a note is heard.
  const auto oldest = s.frames - std::int64_t(kTraceSeconds * s.rate);
  while (!s.trace.empty() && s.trace.front().frame < oldest) s.trace.pop_front();
}

Snapshot Session::Latest() const {
  const std::lock_guard lock(mutex_);
  const State &s = *state_;
  Snapshot snapshot;
  snapshot.input = s.input;
  snapshot.level_db = Decibels(std::max(s.level_peak, s.filling_peak));
  if (s.note) {
    snapshot.note = s.note;
    if (!s.note->sounding) snapshot.note->seconds_ago = s.Seconds(s.frames - s.note_frame);
  }
  // Unpitched since the sound began, or since its latest pitched reading: a note's attack, heard
  // before its first reading, is not too weak.
  const double unpitched_for =
      s.heard_from < 0 ? 0.0 : s.Seconds(s.frames - std::max(s.pitched_frame, s.heard_from));
  // A strum is not one note: that it is none is no sign of weakness.
  snapshot.too_weak = s.input == Input::Listening && snapshot.level_db > kHeardDb &&
                      unpitched_for > kTooWeakAfterSeconds && !s.strum;
  snapshot.strum = s.strum;
  snapshot.trace.reserve(s.trace.size());
  for (const State::Point &point : s.trace) {
    snapshot.trace.push_back({s.Seconds(s.frames - point.frame), point.cents, point.position});
  }
  return snapshot;
}

}  // namespace listening
