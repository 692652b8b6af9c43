#include "tuning/description.h"

#include "tuning/french_number.h"

namespace tuning {
namespace {

// "1re", "2e" … "6e", as French writes ordinals.
std::string Ordinal(int number) {
  return std::to_string(number) + (number == 1 ? "re" : "e");
}

}  // namespace

std::string Description(const GuitarString &string, double concert_a) {
  return Ordinal(GuitaristNumber(string)) + " corde, " + string.spoken_name + ", " +
         Hertz(Frequency(string, concert_a));
}

}  // namespace tuning
