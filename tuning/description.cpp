#include "tuning/description.h"

#include "tuning/french_number.h"

namespace tuning {
std::string Description(const GuitarString &string, double concert_a) {
  return SpokenOrdinal(GuitaristNumber(string)) + " corde, " + string.spoken_name + ", " +
         SpokenHertz(Frequency(string, concert_a));
}

}  // namespace tuning
