/*
 * Joins three phrases into one line for the ear; the string at position 1 comes out as "sixième".
 */
#include "tuning/description.h"

#include "tuning/french_number.h"

namespace tuning {
std::string Description(const GuitarString &string, double concert_a, const Tuning &tuning) {
  return SpokenOrdinal(GuitaristNumber(string)) + " corde, " + SpokenName(string, tuning) + ", " +
         SpokenHertz(Frequency(string, tuning, concert_a));
}

}  // namespace tuning
