#include "tuning/description.h"

#include <cmath>

namespace tuning {
namespace {

// "1re", "2e" … "6e", as French writes ordinals.
std::string Ordinal(int number) {
  return std::to_string(number) + (number == 1 ? "re" : "e");
}

// To a tenth, with a decimal comma, and no ",0" on a whole number.
std::string Hertz(double frequency) {
  const long tenths = std::lround(frequency * 10);
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "," + std::to_string(tenths % 10);
  return text + " Hz";
}

}  // namespace

std::string Description(const GuitarString &string, double concert_a) {
  return Ordinal(GuitaristNumber(string)) + " corde, " + string.spoken_name + ", " +
         Hertz(Frequency(string, concert_a));
}

}  // namespace tuning
