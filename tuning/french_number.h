#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tuning {

// To a tenth, with a decimal comma, and no ",0" on a whole number: "82,4", "110".
std::string Tenths(double value);

// To a tenth, with a decimal comma, ",0" kept, so that figures line up: "110,0", "-3,2".
std::string FixedTenths(double value);

// "82,4 Hz"
std::string Hertz(double frequency);

// "1re", "2e" … "6e", as French writes ordinals.
std::string Ordinal(int number);

// The same for the ear, as a voice should read them: "82,4 hertz"; "premi\xE8re", "deuxi\xE8me"
// … "sixi\xE8me" (feminine, as a string is; 1 to 6 only).
std::string SpokenHertz(double frequency);
std::string SpokenOrdinal(int number);

// A number typed to a tenth at most, with a decimal comma (or a point), spaces around it and
// "Hz" after it allowed: "442,5", " 415 Hz". Nullopt for anything else.
std::optional<double> ParseTenths(std::string_view text);

}  // namespace tuning
