#pragma once

#include "platform/ui/components.h"
#include "platform/ui/form.h"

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
};

extern TForm1 *Form1;
