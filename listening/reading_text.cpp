#include "listening/reading_text.h"

#include <cmath>

#include "tuning/french_number.h"

namespace listening {
namespace {

// Only beyond two cents, where the string is out of tune: always plural in French.
std::string CentsInWords(double cents) {
  return tuning::FixedTenths(std::abs(cents)) + " cents";
}

std::string VerdictInWords(const StringOffset &offset) {
  switch (offset.verdict) {
    case Verdict::InTune:
      break;
    case Verdict::TooLow:
      return CentsInWords(offset.cents) + " trop bas";
    case Verdict::TooHigh:
      return CentsInWords(offset.cents) + " trop haut";
  }
  return "juste";
}

}  // namespace

std::string Sentence(const StringOffset &offset, const char *label) {
  return std::string(label) + ", " + tuning::Ordinal(tuning::GuitaristNumber(offset.string)) +
         " corde, " + VerdictInWords(offset);
}

std::string NoteSentence(const StringOffset &offset, const std::string &label) {
  return label + ", " + VerdictInWords(offset);
}

std::string Figures(const StringOffset &offset, double heard_hz, double concert_a) {
  const std::string cents = tuning::FixedTenths(offset.cents);
  return "la = " + tuning::Hertz(concert_a) + " \xB7 cible " +
         tuning::FixedTenths(offset.target_hz) + " Hz \xB7 entendu " +
         tuning::FixedTenths(heard_hz) + " Hz \xB7 " + (cents[0] == '-' ? "" : "+") + cents +
         " cents";
}

}  // namespace listening
