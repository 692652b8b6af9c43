#include "app/form1.h"

#include <array>

#include "tuning/description.h"
#include "tuning/playback.h"
#include "tuning/string_table.h"

TForm1 *Form1 = nullptr;

namespace {

void ShowLabels(const std::array<TButton *, tuning::kStringCount> &buttons,
                tuning::Notation notation) {
  const tuning::LabelSet labels = tuning::Labels(notation);
  for (int i = 0; i < tuning::kStringCount; ++i) buttons[i]->SetCaption(labels[i]);
}

std::array<TButton *, tuning::kStringCount> StringButtons(TForm1 &form) {
  return {form.Button1, form.Button2, form.Button3, form.Button4, form.Button5, form.Button6};
}

}  // namespace

// Screen readers tell each string by its number, name and pitch, as guitarists name them.
void TForm1::FormCreate(TObject *) {
  const auto buttons = StringButtons(*this);
  for (int i = 0; i < tuning::kStringCount; ++i) {
    buttons[i]->SetDescription(tuning::Description(tuning::kStrings[i]));
  }
  Button7->SetDescription(tuning::kArpeggioDescription);
}

void TForm1::Button1Click(TObject *) {
  tuning::PlayStringSequence(1, CheckBox1->Checked());
}
void TForm1::Button2Click(TObject *) {
  tuning::PlayStringSequence(2, CheckBox1->Checked());
}
void TForm1::Button3Click(TObject *) {
  tuning::PlayStringSequence(3, CheckBox1->Checked());
}
void TForm1::Button4Click(TObject *) {
  tuning::PlayStringSequence(4, CheckBox1->Checked());
}
void TForm1::Button5Click(TObject *) {
  tuning::PlayStringSequence(5, CheckBox1->Checked());
}
void TForm1::Button6Click(TObject *) {
  tuning::PlayStringSequence(6, CheckBox1->Checked());
}
void TForm1::Button7Click(TObject *) {
  tuning::PlayArpeggioSequence(CheckBox1->Checked());
}

void TForm1::Quitter1Click(TObject *) {
  Form1->Close();
}

void TForm1::Notationlatine1Click(TObject *) {
  ShowLabels(StringButtons(*this), tuning::Notation::Solfege);
}

void TForm1::Notationanglosaxonne1Click(TObject *) {
  ShowLabels(StringButtons(*this), tuning::Notation::Letter);
}

void TForm1::Arreterleson1Click(TObject *) {
  tuning::StopPlayback();
}
