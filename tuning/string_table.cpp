/*
 * Finds a string by its position, one more than its index in kStrings, and throws outside the
 * range.
 */
#include "tuning/string_table.h"

#include <stdexcept>
#include <string>

namespace tuning {

const GuitarString &StringAt(int position) {
  if (position < 1 || position > kStringCount) {
    throw std::out_of_range("no guitar string at position " + std::to_string(position));
  }
  return kStrings[position - 1];
}

}  // namespace tuning
