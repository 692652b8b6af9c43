#include "listening/reading_text.h"

#include <cmath>

#include "tuning/concert_pitch.h"
#include "tuning/french_number.h"

namespace listening {
namespace {

// Only beyond two cents, where the string is out of tune: always plural in French. `cents` is
// already unsigned.
std::string OffsetInWords(const StringOffset &offset, const std::string &cents) {
  switch (offset.verdict) {
    case Verdict::InTune:
      break;
    case Verdict::TooLow:
      return cents + " cents trop bas";
    case Verdict::TooHigh:
      return cents + " cents trop haut";
  }
  return "juste";
}

}  // namespace

std::string Sentence(const StringOffset &offset, const char *label) {
  return std::string(label) + ", " + tuning::Ordinal(tuning::GuitaristNumber(offset.string)) +
         " corde, " + OffsetInWords(offset, tuning::FixedTenths(std::abs(offset.cents)));
}

std::string SpokenSentence(const StringOffset &offset, const char *label) {
  return SpokenStringName(offset, label) + ", " + SpokenOffset(offset);
}

std::string SpokenStringName(const StringOffset &offset, const char *label) {
  return std::string(label) + ", " +
         tuning::SpokenOrdinal(tuning::GuitaristNumber(offset.string)) + " corde";
}

std::string SpokenOffset(const StringOffset &offset) {
  return OffsetInWords(offset, tuning::Tenths(std::abs(offset.cents)));
}

std::string SpokenFigures(const StringOffset &offset, double heard_hz, double concert_a) {
  return tuning::SpokenConcertPitch(concert_a) + ", cible " +
         tuning::SpokenHertz(offset.target_hz) + ", entendu " + tuning::SpokenHertz(heard_hz) +
         ", " + (std::lround(offset.cents * 10) < 0 ? "moins " : "plus ") +
         tuning::Tenths(std::abs(offset.cents)) + " cents";
}

std::string NoteSentence(const StringOffset &offset, const std::string &label) {
  return label + ", " + OffsetInWords(offset, tuning::FixedTenths(std::abs(offset.cents)));
}

std::string Figures(const StringOffset &offset, double heard_hz, double concert_a) {
  const std::string cents = tuning::FixedTenths(offset.cents);
  return "la = " + tuning::Hertz(concert_a) + " \xB7 cible " +
         tuning::FixedTenths(offset.target_hz) + " Hz \xB7 entendu " +
         tuning::FixedTenths(heard_hz) + " Hz \xB7 " + (cents[0] == '-' ? "" : "+") + cents +
         " cents";
}

}  // namespace listening
