#include "tuning/note_name.h"

#include <array>

namespace tuning {
namespace {

constexpr int kSemitonesInOctave = 12;
constexpr int kA4Midi = 69;  // MIDI numbers C-1 as 0: C4 is 60
// Scientific octaves begin at C; the buttons' digits are one below.
constexpr int kButtonOctaveOfMidiZero = -2;

struct WhiteKey {
  int pitch_class;  // semitones above C
  const char *letter;
  const char *solfege;
};

// clang-format off
constexpr std::array<WhiteKey, 7> kWhiteKeys{{
    {0, "C", "do"}, {2, "D", "r\xE9"}, {4, "E", "mi"}, {5, "F", "fa"},
    {7, "G", "sol"}, {9, "A", "la"}, {11, "B", "si"},
}};
// clang-format on

int FloorDiv(int a, int b) {
  return a / b - (a % b < 0 ? 1 : 0);
}

const WhiteKey *WhiteKeyAt(int pitch_class) {
  for (const WhiteKey &key : kWhiteKeys) {
    if (key.pitch_class == pitch_class) return &key;
  }
  return nullptr;
}

struct Spelling {
  const WhiteKey &key;
  const char *sign;    // "", "#" or "b"
  const char *spoken;  // "", " dièse" or " bémol"
};

// A black key is never at either end of an octave (no B#, no Cb), so its octave is its white
// key's.
Spelling Spell(int semitones_from_a4, Accidental accidental) {
  const int midi = kA4Midi + semitones_from_a4;
  const int pitch_class = midi - kSemitonesInOctave * FloorDiv(midi, kSemitonesInOctave);
  if (const WhiteKey *white = WhiteKeyAt(pitch_class)) return {*white, "", ""};
  if (accidental == Accidental::Sharp) return {*WhiteKeyAt(pitch_class - 1), "#", " di\xE8se"};
  return {*WhiteKeyAt(pitch_class + 1), "b", " b\xE9mol"};
}

}  // namespace

std::string NoteLabel(int semitones_from_a4, Notation notation, Accidental accidental) {
  const Spelling spelling = Spell(semitones_from_a4, accidental);
  const int octave =
      FloorDiv(kA4Midi + semitones_from_a4, kSemitonesInOctave) + kButtonOctaveOfMidiZero;
  const char *name = notation == Notation::Letter ? spelling.key.letter : spelling.key.solfege;
  return std::string(name) + spelling.sign + std::to_string(octave);
}

std::string SpokenNote(int semitones_from_a4, Accidental accidental) {
  const Spelling spelling = Spell(semitones_from_a4, accidental);
  return std::string(spelling.key.solfege) + spelling.spoken;
}

}  // namespace tuning
