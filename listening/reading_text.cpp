/*
 * Builds the French sentences for a string, a note or a strum, in a written and a spoken form. The
 * two forms share the helpers that choose the wording, and differ in the ordinal and number
 * formatters handed to them. Direction is carried by words in the sentences, which therefore take
 * unsigned cents, and by a sign or its spoken equivalent in the figures.
 */
#include "listening/reading_text.h"

#include <cmath>
#include <vector>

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

// "5e et 3e cordes trop basses": the strings in `numbers`, the low E's first, with what is said
// of them in the singular and the plural.
std::string Group(const std::vector<int> &numbers, std::string (*ordinal)(int),
                  const char *singular, const char *plural) {
  // Commas separate the strings except before the last: 6, 5 and 3 give "6e, 5e et 3e cordes".
  // Callers pass at least one number, as an empty list would still yield the noun.
  std::string words;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) words += i + 1 == numbers.size() ? " et " : ", ";
    words += ordinal(numbers[i]);
  }
  return words + (numbers.size() == 1 ? " corde " : " cordes ") +
         (numbers.size() == 1 ? singular : plural);
}

std::string Summary(const StrumView &strum, std::string (*ordinal)(int)) {
  std::vector<int> low, high, unheard;
  int in_tune = 0;
  // Walking positions from 1, the low E, puts each group in that order without sorting.
  for (int position = 1; position <= tuning::kStringCount; ++position) {
    const auto &string = strum.strings[std::size_t(position - 1)];
    const int number = tuning::GuitaristNumber(tuning::StringAt(position));
    if (!string) {
      // A string not heard is kept apart, so it never counts among those in tune.
      unheard.push_back(number);
      continue;
    }
    switch (string->verdict) {
      case Verdict::TooLow:
        low.push_back(number);
        break;
      case Verdict::TooHigh:
        high.push_back(number);
        break;
      case Verdict::InTune:
        ++in_tune;
        break;
    }
  }
  // Each string falls in exactly one group or the in-tune count, so three empty groups mean all
  // are in tune. Past this point at least one group is named, which gives "les autres" something
  // to contrast with.
  if (low.empty() && high.empty() && unheard.empty()) return "Toutes les cordes justes";
  std::vector<std::string> parts;
  if (!low.empty()) parts.push_back(Group(low, ordinal, "trop basse", "trop basses"));
  if (!high.empty()) parts.push_back(Group(high, ordinal, "trop haute", "trop hautes"));
  if (!unheard.empty()) parts.push_back(Group(unheard, ordinal, "pas entendue", "pas entendues"));
  if (in_tune == 1) parts.push_back("l'autre juste");
  if (in_tune > 1) parts.push_back("les autres justes");
  std::string words;
  for (const std::string &part : parts) words += (words.empty() ? "" : ", ") + part;
  return words;
}

}  // namespace

std::string StrumSummary(const StrumView &strum) {
  return Summary(strum, tuning::Ordinal);
}

std::string SpokenStrumSummary(const StrumView &strum) {
  return Summary(strum, tuning::SpokenOrdinal);
}

std::string Sentence(const StringOffset &offset, const char *label) {
  return std::string(label) + ", " + tuning::Ordinal(tuning::GuitaristNumber(offset.string)) +
         " corde, " + OffsetInWords(offset, tuning::FixedTenths(std::abs(offset.cents)));
}

std::string SpokenSentence(const StringOffset &offset, const char *label) {
  return SpokenStringName(offset, label) + ", " + SpokenOffset(offset);
}

std::string SpokenStringName(const StringOffset &offset, const char *label) {
  return std::string(label) + ", " + tuning::SpokenOrdinal(tuning::GuitaristNumber(offset.string)) +
         " corde";
}

std::string SpokenOffset(const StringOffset &offset) {
  return OffsetInWords(offset, tuning::Tenths(std::abs(offset.cents)));
}

std::string SpokenFigures(const StringOffset &offset, double heard_hz, double concert_a) {
  // The sign is chosen after rounding to tenths: -0.04 rounds to 0 and is said "plus", while -3.2
  // becomes -32 and is said "moins".
  return tuning::SpokenConcertPitch(concert_a) + ", cible " +
         tuning::SpokenHertz(offset.target_hz) + ", entendu " + tuning::SpokenHertz(heard_hz) +
         ", " + (std::lround(offset.cents * 10) < 0 ? "moins " : "plus ") +
         tuning::Tenths(std::abs(offset.cents)) + " cents";
}

std::string NoteSentence(const StringOffset &offset, const std::string &label) {
  return label + ", " + OffsetInWords(offset, tuning::FixedTenths(std::abs(offset.cents)));
}

std::string Figures(const StringOffset &offset, double heard_hz, double concert_a) {
  // Formatted with its sign, unlike in the sentences: a leading minus is kept, and anything else
  // gets a plus, so 3.2 shows as "+3,2".
  const std::string cents = tuning::FixedTenths(offset.cents);
  return "la = " + tuning::Hertz(concert_a) + " \xB7 cible " +
         tuning::FixedTenths(offset.target_hz) + " Hz \xB7 entendu " +
         tuning::FixedTenths(heard_hz) + " Hz \xB7 " + (cents[0] == '-' ? "" : "+") + cents +
         " cents";
}

}  // namespace listening
