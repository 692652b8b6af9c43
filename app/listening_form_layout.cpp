// The listening window's layout, as the form designer would store it.

#include "app/listening_form.h"
#include "platform/ui/layout.h"

namespace {

constexpr const char *kFace = "MS Sans Serif";

}  // namespace

// clang-format off
template <>
const TFormLayout<TListeningForm> &StoredLayout<TListeningForm>() {
  // Three rows fill the height: 8 to 32, 36 to 54 and 60 to 124, with 8 pixels left below.
  // Captions start empty because FormCreate names the needle and the timer writes the other two.
  // The timer has no row here: FormCreate makes it.
  static const TFormLayout<TListeningForm> layout{
      .caption = "\xC9" "coute \x96 Tivarel",
      .width = 400,
      .height = 132,
      .color = clInactiveCaptionText,
      .font = {kFace, 11, fsRegular, clWindowText},
      .controls = {
          {.member = &TListeningForm::Reading1, .bounds = {8, 8, 384, 24},  .caption = "", .font = {kFace, 16, fsBold, clWindowText}},
          {.member = &TListeningForm::Figures1, .bounds = {8, 36, 384, 18}, .caption = "", .font = {kFace, 13, fsRegular, clWindowText}},
          {.member = &TListeningForm::Needle1,  .bounds = {8, 60, 384, 64}, .caption = "", .font = {kFace, 12, fsRegular, clWindowText}},
      },
      .on_create = &TListeningForm::FormCreate,
  };
  return layout;
}
// clang-format on
