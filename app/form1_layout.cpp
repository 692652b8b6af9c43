// What the form designer stores for the main window. Positions are in the client area, below
// the menu bar, in pixels at 96 dots per inch.

#include "app/form1.h"
#include "platform/ui/layout.h"

namespace {

// Shared by the form and its controls, which differ only in size, style and colour.
constexpr const char *kFace = "MS Sans Serif";

}  // namespace

// One row a control, as a table.
// clang-format off
template <>
const TFormLayout<TForm1> &StoredLayout<TForm1>() {
  // Built once, on the first call. Members are named by pointer to member, so the table belongs to
  // no particular window. Diapason1 and Accordage1 have neither handler nor entries here because
  // FormCreate fills them, and it also replaces the captions of Button1 to Button6. Those buttons
  // are 49 wide and start every 56 pixels, leaving gaps of 7: the first ends at 57, the second
  // starts at 64. Accented letters are single-byte escapes; "\xC9" is cut off from "couter"
  // because c is a hexadecimal digit and would be read as part of the escape.
  static const TFormLayout<TForm1> layout{
      .caption = "Tivarel     v1.0.1",
      .width = 445,
      .height = 118,
      .color = clInactiveCaptionText,
      .font = {kFace, 11, fsRegular, clWindowText},
      .menu = &TForm1::MainMenu1,
      .menus = {
          {&TForm1::Menu1, "Menu", {
              {&TForm1::Quitter1, "Quitter", &TForm1::Quitter1Click}}},
          {&TForm1::Option1, "Option", {
              {&TForm1::Notationlatine1, "Notation latine", &TForm1::Notationlatine1Click},
              {&TForm1::Notationanglosaxonne1, "Notation anglo-saxonne", &TForm1::Notationanglosaxonne1Click},
              {&TForm1::N1, "-"},
              {&TForm1::Arreterleson1, "Arr\xEAter le son", &TForm1::Arreterleson1Click, VK_ESCAPE},
              {&TForm1::Diapason1, "Diapason"},
              {&TForm1::Accordage1, "Accordage"},
              {&TForm1::N2, "-"},
              {&TForm1::Ecouterlaguitare1, "\xC9" "couter la guitare\x85", &TForm1::Ecouterlaguitare1Click}}},
      },
      .controls = {
          {.member = &TForm1::Button1,   .bounds = {8, 16, 49, 25},    .caption = "E1",                      .font = {kFace, 15, fsBold, clBlack},                .tab_order = 0, .on_click = &TForm1::Button1Click},
          {.member = &TForm1::Button2,   .bounds = {64, 16, 49, 25},   .caption = "A1",                      .font = {kFace, 15, fsBold, clWindowText},           .tab_order = 1, .on_click = &TForm1::Button2Click},
          {.member = &TForm1::Button3,   .bounds = {120, 16, 49, 25},  .caption = "D2",                      .font = {kFace, 15, fsBold, clBlack},                .tab_order = 2, .on_click = &TForm1::Button3Click},
          {.member = &TForm1::Button4,   .bounds = {176, 16, 49, 25},  .caption = "G2",                      .font = {kFace, 15, fsBold, clWindowText},           .tab_order = 3, .on_click = &TForm1::Button4Click},
          {.member = &TForm1::Button5,   .bounds = {232, 16, 49, 25},  .caption = "B2",                      .font = {kFace, 15, fsBold, clWindowText},           .tab_order = 4, .on_click = &TForm1::Button5Click},
          {.member = &TForm1::Button6,   .bounds = {288, 16, 49, 25},  .caption = "E3",                      .font = {kFace, 15, fsBold, clWindowText},           .tab_order = 5, .on_click = &TForm1::Button6Click},
          {.member = &TForm1::Button7,   .bounds = {344, 16, 81, 25},  .caption = "harp\xE8ge",              .font = {kFace, 15, fsBold, clWindowText},           .tab_order = 6, .on_click = &TForm1::Button7Click},
          {.member = &TForm1::CheckBox1, .bounds = {8, 56, 113, 25},   .caption = "R\xE9p\xE9ter x 4",        .font = {kFace, 16, fsBold, clBlue},                 .color = clYellow, .alignment = taLeftJustify, .tab_order = 7},
          {.member = &TForm1::Label2,    .bounds = {160, 64, 266, 16}, .caption = "https://tivarel.example", .font = {kFace, 13, fsBold | fsItalic, clWindowText}},
      },
      .on_create = &TForm1::FormCreate,
  };
  // The table is static, so the reference stays valid after the call and later calls return the
  // same object. As a full specialisation this is an ordinary function, to be defined in one
  // source file only.
  return layout;
}
// clang-format on
