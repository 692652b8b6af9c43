#include "tuning/description.h"

#include "tuning/french_number.h"

namespace tuning {
std::string Description(const GuitarString &string, double concert_a, const Tuning &tuning) {
  return Ordinal(GuitaristNumber(string)) + " corde, " + SpokenName(string, tuning) + ", " +
         Hertz(Frequency(string, tuning, concert_a));
}

}  // namespace tuning
