#pragma once

#include <string>

#include "tuning/string_table.h"

namespace tuning {

// How a black key is spelt: as the sharp of the white key below it, or the flat of the one above.
enum class Accidental { Sharp, Flat };

// The note `semitones_from_a4` away from the A above middle C, in Windows-1252 text, as the
// buttons write it: "E1", "Eb1", "F#2"; "mi1", "mib1", "fa#2". The octave digit is one below
// scientific pitch, as on the buttons, so "E1" is the low E string.
std::string NoteLabel(int semitones_from_a4, Notation notation, Accidental accidental);

// The same as a screen reader says it, without the octave: "mi", "mi b\xE9mol", "fa di\xE8se".
std::string SpokenNote(int semitones_from_a4, Accidental accidental);

}  // namespace tuning
