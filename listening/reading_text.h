#pragma once

#include <string>

#include "listening/session.h"
#include "listening/string_offset.h"

namespace listening {

// What the listening window says, in Windows-1252 text as captions are.

inline constexpr const char *kListeningText =
    "J'\xE9"
    "coute\x85";
inline constexpr const char *kNoInputText = "Aucun micro trouv\xE9";
inline constexpr const char *kInputLostText =
    "Le micro a disparu ; j'\xE9"
    "coute d\xE8s qu'il revient\x85";

// The string heard, named with `label` (its caption in the notation in force) and its number as
// guitarists count, then how far it is in words: "A1, 5e corde, 3,2 cents trop bas", "E3,
// 1re corde, juste".
std::string Sentence(const StringOffset &offset, const char *label);

// A note heard reading any note, named with `label` (in the notation in force, with its
// octave), then how far it is in words: "A3, 3,2 cents trop bas", "C#4, juste".
std::string NoteSentence(const StringOffset &offset, const std::string &label);

// The same in figures: "la = 440 Hz \xB7 cible 110,0 Hz \xB7 entendu 109,8 Hz \xB7 -3,2 cents".
std::string Figures(const StringOffset &offset, double heard_hz, double concert_a);

// A strum in a few words: which strings are out and which way, the strings numbered as
// guitarists count, from the low E: "5e et 3e cordes trop basses, les autres justes", "Toutes les
// cordes justes", "6e corde trop haute, 1re corde pas entendue, les autres justes".
std::string StrumSummary(const StrumView &strum);

// The same written for the ear, where a voice would read abbreviations and signs letter by
// letter: no ellipsis, the ordinals and units in words.
inline constexpr const char *kSpokenListeningText =
    "J'\xE9"
    "coute";
inline constexpr const char *kSpokenNoInputText =
    "Aucun micro trouv\xE9, choisissez une entr\xE9"
    "e dans les r\xE9glages du son du bureau";
inline constexpr const char *kSpokenInputLostText =
    "Le micro a disparu, j'\xE9"
    "coute d\xE8s qu'il revient";
// "A1, cinqui\xE8me corde, 3,2 cents trop bas", "E3, premi\xE8re corde, juste".
std::string SpokenSentence(const StringOffset &offset, const char *label);
// Its first part, the string named for the ear: "A1, cinqui\xE8me corde".
std::string SpokenStringName(const StringOffset &offset, const char *label);
// How far alone, out of tune: "3,2 cents trop bas"; in tune, "juste".
std::string SpokenOffset(const StringOffset &offset);
// "cinqui\xE8me et troisi\xE8me cordes trop basses, les autres justes".
std::string SpokenStrumSummary(const StrumView &strum);
// "la 440 hertz, cible 110 hertz, entendu 109,8 hertz, moins 3,2 cents".
std::string SpokenFigures(const StringOffset &offset, double heard_hz, double concert_a);

}  // namespace listening
