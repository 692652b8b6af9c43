/*
 * Builds the written and spoken captions of the concert A, and reads a typed one through
 * ParseTenths.
 */
#include "tuning/concert_pitch.h"

#include "tuning/french_number.h"

namespace tuning {

std::string ConcertPitchCaption(double concert_a) {
  return "la = " + Hertz(concert_a);
}

std::string SpokenConcertPitch(double concert_a) {
  return "la " + SpokenHertz(concert_a);
}

std::optional<double> ParseConcertPitch(std::string_view text) {
  const std::optional<double> hz = ParseTenths(text);
  // Both bounds pass: "480" is accepted, "480,1" is not.
  if (!hz || *hz < kLowestConcertA || *hz > kHighestConcertA) return std::nullopt;
  return hz;
}

}  // namespace tuning
