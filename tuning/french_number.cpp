/*
 * Writes frequencies and ordinals in French and reads typed frequencies back, counting in whole
 * tenths both ways. ParseTenths moves one index from left to right and accepts the text only if
 * that index reaches the end.
 */
#include "tuning/french_number.h"

#include <cmath>
#include <stdexcept>

namespace tuning {
namespace {

constexpr int kMostDigits = 6;  // before the comma: far beyond any pitch, never an overflow

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::string Tenths(double value) {
  // Rounding before splitting lets a carry reach the units: 109.96 becomes 1100 tenths, hence
  // "110".
  const long tenths = std::lround(value * 10);
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "," + std::to_string(std::labs(tenths % 10));
  return text;
}

std::string FixedTenths(double value) {
  const long tenths = std::lround(value * 10);
  // The sign is written apart because integer division drops it: -3 / 10 is 0, yet -0.3 must give
  // "-0,3".
  return (tenths < 0 ? "-" : "") + std::to_string(std::labs(tenths) / 10) + "," +
         std::to_string(std::labs(tenths) % 10);
}

std::string Ordinal(int number) {
  return std::to_string(number) + (number == 1 ? "re" : "e");
}

std::string Hertz(double frequency) {
  return Tenths(frequency) + " Hz";
}

std::string SpokenHertz(double frequency) {
  return Tenths(frequency) + " hertz";
}

std::string SpokenOrdinal(int number) {
  static constexpr const char *kOrdinals[] = {
      "premi\xE8re", "deuxi\xE8me", "troisi\xE8me", "quatri\xE8me", "cinqui\xE8me", "sixi\xE8me"};
  if (number < 1 || number > 6) throw std::out_of_range("no string " + std::to_string(number));
  return kOrdinals[number - 1];
}

std::optional<double> ParseTenths(std::string_view text) {
  text = Trimmed(text);
  if (text.size() >= 2 && text.substr(text.size() - 2) == "Hz") {
    text = Trimmed(text.substr(0, text.size() - 2));
  }
  std::size_t at = 0;
  long whole = 0;
  // A seventh digit stays unread, so the end check refuses it.
  while (at < text.size() && IsDigit(text[at]) && at < kMostDigits)
    whole = whole * 10 + (text[at++] - '0');
  if (at == 0) return std::nullopt;
  long tenth = 0;
  if (at < text.size() && (text[at] == ',' || text[at] == '.')) {
    ++at;
    // A separator needs a digit after it: "442," is refused.
    if (at == text.size() || !IsDigit(text[at])) return std::nullopt;
    tenth = text[at++] - '0';
  }
  // Refuses leftovers, such as the second decimal of "442,55".
  if (at != text.size()) return std::nullopt;
  // "442,5" makes 4425 tenths, so the division is the only rounding.
  return double(whole * 10 + tenth) / 10;
}

}  // namespace tuning
