#pragma once

#include <memory>
#include <vector>

#include "app/listening_form.h"
#include "platform/ui/components.h"
#include "platform/ui/form.h"
#include "tuning/tunings.h"

// The main window: seven buttons, the repeat check box, a line of text and the menu bar. Its
// layout is data (form1_layout.cpp); here are its controls and handlers.
class TForm1 : public TForm {
 public:
  using TForm::TForm;

  TButton *Button1 = nullptr;
  TButton *Button2 = nullptr;
  TButton *Button3 = nullptr;
  TButton *Button4 = nullptr;
  TButton *Button5 = nullptr;
  TButton *Button6 = nullptr;
  TButton *Button7 = nullptr;
  TMainMenu *MainMenu1 = nullptr;
  TMenuItem *Menu1 = nullptr;
  TMenuItem *Quitter1 = nullptr;
  TMenuItem *Option1 = nullptr;
  TMenuItem *Notationlatine1 = nullptr;
  TMenuItem *Notationanglosaxonne1 = nullptr;
  TMenuItem *N1 = nullptr;
  TMenuItem *Arreterleson1 = nullptr;
  TMenuItem *Diapason1 = nullptr;
  TMenuItem *Autre1 = nullptr;
  TMenuItem *Accordage1 = nullptr;
  TMenuItem *N2 = nullptr;
  TMenuItem *Ecouterlaguitare1 = nullptr;
  TLabel *Label2 = nullptr;
  TCheckBox *CheckBox1 = nullptr;

  void FormCreate(TObject *Sender);
  void Button1Click(TObject *Sender);
  void Button2Click(TObject *Sender);
  void Button3Click(TObject *Sender);
  void Button4Click(TObject *Sender);
  void Button5Click(TObject *Sender);
  void Button6Click(TObject *Sender);
  void Button7Click(TObject *Sender);
  void Quitter1Click(TObject *Sender);
  void Notationlatine1Click(TObject *Sender);
  void Notationanglosaxonne1Click(TObject *Sender);
  void Arreterleson1Click(TObject *Sender);
  void DiapasonClick(TObject *Sender);  // one of the listed concert pitches
  void Autre1Click(TObject *Sender);
  void AccordageClick(TObject *Sender);  // one of the tunings
  void Ecouterlaguitare1Click(TObject *Sender);

  double ConcertA() const { return concert_a_; }
  const tuning::Tuning &Tuning() const { return *tuning_; }
  // Made when first asked for: nothing of it costs anything before.
  TListeningForm *ListeningForm() const { return listening_.get(); }

 private:
  struct ConcertPitchItem {
    TMenuItem *item;
    double concert_a;
  };

  void AddConcertPitchChoices();
  void AddTuningChoices();
  void SetConcertA(double concert_a);
  void SetTuning(const tuning::Tuning &tuning);
  void ShowNotation(tuning::Notation notation);
  void CaptionStrings();
  void DescribeStrings();

  std::vector<ConcertPitchItem> concert_pitch_items_;
  std::vector<TMenuItem *> tuning_items_;  // in the order of tuning::kTunings
  // Each run starts at the standard concert pitch, in standard tuning.
  double concert_a_ = tuning::kStandardConcertA;
  const tuning::Tuning *tuning_ = &tuning::kStandardTuning;
  tuning::Notation notation_ = tuning::Notation::Letter;
  std::unique_ptr<TListeningForm> listening_;
};

extern TForm1 *Form1;
