/*
 * Converts between Windows-1252 bytes and QString, one byte to one UTF-16 unit. Both directions
 * share the table for 0x80-0x9F and treat other bytes as Latin-1. Bytes survive a round trip;
 * characters outside the code page do not.
 */
#include "platform/ui/text.h"

#include <algorithm>
#include <array>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; its five unused bytes map to themselves.
constexpr std::array<char16_t, 32> kHighControlRange{
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
};

}  // namespace

QString FromWindows1252(std::string_view text) {
  QString result;
  result.reserve(qsizetype(text.size()));
  for (const char byte : text) {
    // Where char is signed, bytes from 0x80 up would be negative and miss the range test.
    const auto code = static_cast<unsigned char>(byte);
    result.append(code >= 0x80 && code < 0xA0 ? QChar(kHighControlRange[code - 0x80])
                                              : QChar(code));
  }
  return result;
}

std::string ToWindows1252(const QString &text) {
  std::string result;
  result.reserve(std::size_t(text.size()));
  for (const QChar character : text) {
    const char16_t code = character.unicode();
    // The position in the table gives the byte: U+2019 is at index 18, so it becomes 0x92.
    const auto high = std::find(kHighControlRange.begin(), kHighControlRange.end(), code);
    if (high != kHighControlRange.end()) {
      result.push_back(char(0x80 + (high - kHighControlRange.begin())));
    } else {
      // A character beyond U+FFFF takes two units and so becomes two question marks.
      result.push_back(code < 0x100 ? char(code) : '?');
    }
  }
  return result;
}
