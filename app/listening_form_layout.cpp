// The listening window's layout, as the form designer would store it: its least size, from which
// everything grows with the window. Colours are the desktop's own.

#include "app/listening_form.h"
#include "platform/ui/layout.h"

namespace {

// The one face of the window; the sizes below run from 10 to 16, the largest for the reading.
constexpr const char *kFace = "MS Sans Serif";

}  // namespace

// clang-format off
template <>
const TFormLayout<TListeningForm> &StoredLayout<TListeningForm>() {
  // Strum1 covers exactly the place of Needle1 and Trace1, from 84 to 152 (84 + 68 = 128 + 24);
  // Timer1Timer shows either it or those two, so move them together. Empty captions are filled
  // while running. Timer1 and Announcement1 have no row because FormCreate creates them. The
  // bottom row is tight: Chromatique1 ends at 390 and Play1 starts at 392, so a longer caption
  // needs the row laid out again. The ampersands give the keys J, C and H, which must stay
  // different. The window opens at 650 by 225, 1.25 times its least size both ways.
  static const TFormLayout<TListeningForm> layout{
      .caption = "\xC9" "coute \x96 Tivarel",
      .width = 520,
      .height = 180,
      .color = clDefault,
      .font = {kFace, 11, fsRegular, clDefault},
      .controls = {
          {.member = &TListeningForm::Reading1, .bounds = {8, 4, 504, 40},    .caption = "",                .font = {kFace, 16, fsBold, clDefault},    .tab_order = 0},
          {.member = &TListeningForm::Verdict1, .bounds = {8, 44, 226, 20},   .caption = "",                .font = {kFace, 14, fsBold, clDefault}},
          {.member = &TListeningForm::Status1,  .bounds = {236, 44, 276, 20}, .caption = "",                .font = {kFace, 11, fsRegular, clDefault}},
          {.member = &TListeningForm::Figures1, .bounds = {8, 66, 504, 16},   .caption = "",                .font = {kFace, 11, fsRegular, clDefault}},
          {.member = &TListeningForm::Needle1,  .bounds = {8, 84, 504, 42},   .caption = "",                .font = {kFace, 10, fsRegular, clDefault}},
          {.member = &TListeningForm::Trace1,   .bounds = {8, 128, 504, 24},  .caption = "",                .font = {kFace, 10, fsRegular, clDefault}},
          {.member = &TListeningForm::Strum1,   .bounds = {8, 84, 504, 68},   .caption = "",                .font = {kFace, 10, fsRegular, clDefault}},
          {.member = &TListeningForm::Level1,   .bounds = {8, 161, 100, 12},  .caption = "",                .font = {kFace, 10, fsRegular, clDefault}},
          {.member = &TListeningForm::Weak1,    .bounds = {116, 158, 124, 18}, .caption = "",               .font = {kFace, 11, fsBold, clDefault}},
          {.member = &TListeningForm::Play1,    .bounds = {392, 155, 120, 23}, .caption = "&Jouer la note", .font = {kFace, 11, fsRegular, clDefault}, .tab_order = 1, .on_click = &TListeningForm::Play1Click},
          {.member = &TListeningForm::Cordes1,  .bounds = {244, 157, 62, 20}, .caption = "&Cordes",        .font = {kFace, 11, fsRegular, clDefault}, .tab_order = 2, .on_click = &TListeningForm::Cordes1Click},
          {.member = &TListeningForm::Chromatique1, .bounds = {306, 157, 84, 20}, .caption = "C&hromatique", .font = {kFace, 11, fsRegular, clDefault}, .tab_order = 3, .on_click = &TListeningForm::Chromatique1Click},
      },
      .growth = TGrowth{.opening_width = 650, .opening_height = 225},
      .on_create = &TListeningForm::FormCreate,
  };
  // Refers to the one static table, which outlives the windows laid out from it.
  return layout;
}
// clang-format on
