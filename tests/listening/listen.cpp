#include "tests/listening/listen.h"

#include <algorithm>
#include <span>

#include "listening/pitch_detector.h"
#include "listening/session.h"

namespace listening_test {

std::vector<listening::Reading> Listen(const std::vector<float> &samples, int rate,
                                       std::size_t block) {
  listening::PitchDetector detector(rate);
  std::vector<double> strings;  // expected, as the listening session does
  for (const tuning::GuitarString &string : tuning::kStrings) strings.push_back(tuning::Frequency(string));
  detector.Expect(strings);
  std::vector<listening::Reading> readings;
  const std::span<const float> all(samples);
  for (std::size_t at = 0; at < all.size(); at += block) {
    detector.Feed(all.subspan(at, std::min(block, all.size() - at)),
                  [&](const listening::Reading &reading) { readings.push_back(reading); });
  }
  return readings;
}

std::vector<Shown> Watch(const std::vector<float> &samples, int rate, std::size_t block) {
  listening::Session session;
  session.InputChanged(listening::Input::Listening, rate);
  std::vector<Shown> shown;
  const std::span<const float> all(samples);
  for (std::size_t at = 0; at < all.size(); at += block) {
    const std::size_t count = std::min(block, all.size() - at);
    session.Heard(all.subspan(at, count));
    const listening::Snapshot snapshot = session.Latest();
    Shown now{.seconds = double(at + count) / rate};
    if (snapshot.note && snapshot.note->sounding) {
      now.position = snapshot.note->offset.string.position;
      now.cents = snapshot.note->offset.cents;
    }
    shown.push_back(now);
  }
  return shown;
}

StringsShown Summarise(const std::vector<Shown> &watch, int position, double start,
                       double until) {
  StringsShown summary;
  for (const Shown &shown : watch) {
    const double t = shown.seconds - start;
    if (shown.position == 0) continue;
    if (t < 0) {
      ++summary.before;
      continue;
    }
    if (summary.first < 0) summary.first = t;
    if (shown.seconds > until) continue;
    if (shown.position == position) {
      ++summary.shown;
    } else if (summary.wrong++ == 0) {
      summary.wrong_at = t;
    }
  }
  return summary;
}

double Seconds(const listening::Reading &reading, int rate) {
  return double(reading.end_frame) / rate;
}

}  // namespace listening_test
