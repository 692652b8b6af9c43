#pragma once

#include <memory>
#include <string>

#include "platform/ui/components.h"
#include "listening/session.h"
#include "platform/ui/form.h"
#include "tuning/string_table.h"

namespace sound {
class Capture;
}

// "Écoute – Tivarel": what string the microphone hears and how far it is from its note. It
// listens only while it is shown; closed, the microphone is free and nothing heard is kept.
class TListeningForm : public TForm {
 public:
  explicit TListeningForm(TComponent *Owner);
  ~TListeningForm() override;

  TLabel *Reading1 = nullptr;  // the main label: the string and its offset, in words
  TLabel *Figures1 = nullptr;  // the same in figures, with the concert pitch
  TTuningNeedle *Needle1 = nullptr;
  TTimer *Timer1 = nullptr;  // shows the latest reading, some thirty times a second

  void FormCreate(TObject *Sender);
  void Timer1Timer(TObject *Sender);

  // Shows the window beside `beside` and listens; the strings are named in `notation` and
  // measured against `concert_a`, which the main window may change meanwhile.
  void Listen(const TForm &beside, tuning::Notation notation, double concert_a);
  void SetNotation(tuning::Notation notation) { notation_ = notation; }
  void SetConcertA(double concert_a);

 private:
  void StopListening();
  void Say(const std::string &sentence);

  std::unique_ptr<listening::Session> session_;
  std::unique_ptr<sound::Capture> capture_;  // feeds session_: made after it, gone before it
  tuning::Notation notation_ = tuning::Notation::Letter;
  double concert_a_ = tuning::kStandardConcertA;
  std::string said_;  // what screen readers were last told
  long long said_at_ms_ = 0;
};
