#pragma once

#include <cstdint>

// Colours, fonts and bounds as a form's layout states them.

struct TColor {
  std::uint8_t red, green, blue;
  bool desktop = false;  // the desktop's own colour for that place, whatever it is
  bool operator==(const TColor &) const = default;
};

inline constexpr TColor clDefault{0, 0, 0, true};

inline constexpr TColor clBlack{0, 0, 0};
inline constexpr TColor clBlue{0, 0, 255};
inline constexpr TColor clYellow{255, 255, 0};
// The system colours, fixed to the classic scheme so the window looks the same everywhere.
inline constexpr TColor clWindowText = clBlack;
inline constexpr TColor clInactiveCaptionText{212, 208, 200};

enum TFontStyle : unsigned { fsRegular = 0, fsBold = 1, fsItalic = 2 };

struct TFont {
  const char *name;
  int height_px;  // em height in pixels at 96 dots per inch
  unsigned style;
  TColor color;
};

struct TBounds {
  int left, top, width, height;
  bool operator==(const TBounds &) const = default;
};
