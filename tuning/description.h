#pragma once

#include <string>

#include "tuning/tunings.h"

namespace tuning {

// What a screen reader tells of a string's button beside its caption, in Windows-1252 text
// written for the ear: "sixi\xE8me corde, mi grave, 82,4 hertz", the pitch to a tenth in
// `tuning` at `concert_a`.
std::string Description(const GuitarString &string, double concert_a = kStandardConcertA,
                        const Tuning &tuning = kStandardTuning);

// The same for the arpeggio's button.
inline constexpr const char *kArpeggioDescription = "les six cordes, de la sixi\xE8me \xE0 la premi\xE8re";

// The same for the menu command of the notation the buttons show.
inline constexpr const char *kNotationInForceDescription = "notation en vigueur";

}  // namespace tuning
