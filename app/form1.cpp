#include "app/form1.h"

#include <array>

#include "tuning/playback.h"
#include "tuning/string_table.h"

TForm1 *Form1 = nullptr;

namespace {

void ShowLabels(const std::array<TButton *, tuning::kStringCount> &buttons,
                tuning::Notation notation) {
  const tuning::LabelSet labels = tuning::Labels(notation);
  for (int i = 0; i < tuning::kStringCount; ++i) buttons[i]->SetCaption(labels[i]);
}

}  // namespace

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
  ShowLabels({Button1, Button2, Button3, Button4, Button5, Button6}, tuning::Notation::Solfege);
}

void TForm1::Notationanglosaxonne1Click(TObject *) {
  ShowLabels({Button1, Button2, Button3, Button4, Button5, Button6}, tuning::Notation::Letter);
}
