#pragma once

#include <stdexcept>

// The base of the exceptions the platform raises; its message is what the error box shows.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
