/*
 * Holds the guitarist's three choices, notation, concert A and tuning, and keeps the window in
 * step with them. ShowNotation, SetConcertA and SetTuning each store the new value first, then
 * rewrite the button texts that depend on it and pass it on to the listening window if that has
 * been made. Menu handlers only work out which value was picked and call one of these. The play
 * buttons keep nothing: they read the concert A, the tuning and the repeat box at the moment of
 * the click.
 */
#include "app/form1.h"

#include <array>

#include "platform/ui/input_query.h"
#include "platform/ui/layout.h"
#include "tuning/concert_pitch.h"
#include "tuning/description.h"
#include "tuning/french_number.h"
#include "tuning/playback.h"
#include "tuning/string_table.h"
#include "tuning/tunings.h"

TForm1 *Form1 = nullptr;

namespace {

std::array<TButton *, tuning::kStringCount> StringButtons(TForm1 &form) {
  // Index i must stay the button of tuning::kStrings[i], since captions and descriptions are
  // handed out by index.
  return {form.Button1, form.Button2, form.Button3, form.Button4, form.Button5, form.Button6};
}

}  // namespace

// Screen readers are told which of the two commands is in force, as nothing shows it.
void TForm1::ShowNotation(tuning::Notation notation) {
  notation_ = notation;
  // Reads notation_, so it follows the assignment. Descriptions take no notation and need no
  // refresh here.
  CaptionStrings();
  const auto in_force = [notation](tuning::Notation shown) {
    return shown == notation ? tuning::kNotationInForceDescription : "";
  };
  Notationlatine1->SetDescription(in_force(tuning::Notation::Solfege));
  Notationanglosaxonne1->SetDescription(in_force(tuning::Notation::Letter));
  if (listening_) listening_->SetNotation(notation);
}

void TForm1::FormCreate(TObject *) {
  // The choices are added before the setters run: SetConcertA checks an item, which would be a
  // null Autre1 without them, and SetTuning indexes tuning_items_, which would still be empty.
  ShowNotation(tuning::Notation::Letter);
  AddConcertPitchChoices();
  SetConcertA(tuning::kStandardConcertA);
  AddTuningChoices();
  SetTuning(tuning::kStandardTuning);
  Button7->SetDescription(tuning::kArpeggioDescription);
}

void TForm1::AddConcertPitchChoices() {
  for (const int hz : tuning::kConcertPitchChoices) {
    // Chosen by the digit said last, "la = 442 Hz" by 2; those under 435 by their tens, so that
    // the pitches most chosen each have a key of their own. Pitches sharing a key take turns,
    // Entrée choosing.
    const std::string caption = tuning::ConcertPitchCaption(hz);
    const std::size_t last = caption.find_last_of("0123456789");
    // In "la = 442 Hz" the last digit is at index 7, the 2; for 432 the key moves back to index 6,
    // the 3. The caption must therefore hold a digit, and below 435 two side by side.
    TMenuItem *item = Diapason1->Add(caption, hz >= 435 ? last : last - 1);
    item->SetAccessibleName(tuning::SpokenConcertPitch(hz));
    item->SetRadioItem(true);
    item->OnClick = [this](TObject *sender) { DiapasonClick(sender); };
    // Whole numbers of hertz are exact as doubles, so SetConcertA can compare with ==.
    concert_pitch_items_.push_back({item, double(hz)});
  }
  // Left out of concert_pitch_items_: it has no pitch of its own and stands for all those not
  // listed.
  Autre1 = Diapason1->Add(tuning::kOtherConcertPitchCaption);
  Autre1->SetRadioItem(true);
  Autre1->OnClick = [this](TObject *sender) { Autre1Click(sender); };
}

void TForm1::AddTuningChoices() {
  for (const tuning::Tuning &choice : tuning::kTunings) {
    TMenuItem *item = Accordage1->Add(choice.caption);
    item->SetRadioItem(true);
    item->OnClick = [this](TObject *sender) { AccordageClick(sender); };
    // Position i here must match kTunings[i]: SetTuning and AccordageClick both convert one into
    // the other.
    tuning_items_.push_back(item);
  }
}

void TForm1::CaptionStrings() {
  const auto buttons = StringButtons(*this);
  for (int i = 0; i < tuning::kStringCount; ++i) {
    buttons[i]->SetCaption(tuning::Label(tuning::kStrings[i], *tuning_, notation_));
  }
}

// Screen readers tell each string by its number, name and pitch in the tuning and at the concert
// A in force, as guitarists name them.
void TForm1::DescribeStrings() {
  const auto buttons = StringButtons(*this);
  for (int i = 0; i < tuning::kStringCount; ++i) {
    buttons[i]->SetDescription(tuning::Description(tuning::kStrings[i], concert_a_, *tuning_));
  }
}

void TForm1::SetConcertA(double concert_a) {
  concert_a_ = concert_a;
  DescribeStrings();
  if (listening_) listening_->SetConcertA(concert_a);
  // Autre1 unless a listed pitch matches: 441.5 leaves it checked, while a listed value typed by
  // hand checks its own item.
  TMenuItem *checked = Autre1;
  for (const ConcertPitchItem &choice : concert_pitch_items_) {
    if (choice.concert_a == concert_a) checked = choice.item;
  }
  checked->SetChecked(true);
}

void TForm1::SetTuning(const tuning::Tuning &chosen) {
  // Only the address is kept, and its offset in kTunings gives the menu item: chosen must be an
  // element of that array, not a copy. The third tuning gives 2, so tuning_items_[2].
  tuning_ = &chosen;
  CaptionStrings();
  DescribeStrings();
  if (listening_) listening_->SetTuning(chosen);
  tuning_items_[&chosen - tuning::kTunings.data()]->SetChecked(true);
}

void TForm1::Button1Click(TObject *) {
  tuning::PlayStringSequence(1, CheckBox1->Checked(), concert_a_, *tuning_);
}
void TForm1::Button2Click(TObject *) {
  tuning::PlayStringSequence(2, CheckBox1->Checked(), concert_a_, *tuning_);
}
void TForm1::Button3Click(TObject *) {
  tuning::PlayStringSequence(3, CheckBox1->Checked(), concert_a_, *tuning_);
}
void TForm1::Button4Click(TObject *) {
  tuning::PlayStringSequence(4, CheckBox1->Checked(), concert_a_, *tuning_);
}
void TForm1::Button5Click(TObject *) {
  tuning::PlayStringSequence(5, CheckBox1->Checked(), concert_a_, *tuning_);
}
void TForm1::Button6Click(TObject *) {
  tuning::PlayStringSequence(6, CheckBox1->Checked(), concert_a_, *tuning_);
}
void TForm1::Button7Click(TObject *) {
  tuning::PlayArpeggioSequence(CheckBox1->Checked(), concert_a_, *tuning_);
}

void TForm1::Quitter1Click(TObject *) {
  Form1->Close();
}

void TForm1::Notationlatine1Click(TObject *) {
  ShowNotation(tuning::Notation::Solfege);
}

void TForm1::Notationanglosaxonne1Click(TObject *) {
  ShowNotation(tuning::Notation::Letter);
}

void TForm1::Arreterleson1Click(TObject *) {
  tuning::StopPlayback();
}

void TForm1::DiapasonClick(TObject *Sender) {
  for (const ConcertPitchItem &choice : concert_pitch_items_) {
    if (choice.item == Sender) SetConcertA(choice.concert_a);
  }
}

void TForm1::AccordageClick(TObject *Sender) {
  for (std::size_t i = 0; i < tuning_items_.size(); ++i) {
    if (tuning_items_[i] == Sender) SetTuning(tuning::kTunings[i]);
  }
}

// A value the dialog refuses is never taken; cancelled, the concert A in force stays.
void TForm1::Autre1Click(TObject *) {
  std::string typed = tuning::Tenths(concert_a_);
  const bool confirmed = InputQuery("Diapason", tuning::kConcertPitchPrompt, typed,
                                    [](const std::string &text) -> std::string {
                                      if (tuning::ParseConcertPitch(text)) return "";
                                      return tuning::kConcertPitchRefusal;
                                    });
  // Runs on cancel too, so that the check mark is set again from the pitch in force. The parse can
  // be dereferenced because confirmed text has passed the same parse in the dialog.
  SetConcertA(confirmed ? *tuning::ParseConcertPitch(typed) : concert_a_);
}

void TForm1::Ecouterlaguitare1Click(TObject *) {
  // Made once and kept; later calls reuse the window, and the setters above keep it up to date in
  // between.
  if (!listening_) listening_ = NewForm<TListeningForm>(this);
  listening_->Listen(*this, notation_, concert_a_, *tuning_);
}
