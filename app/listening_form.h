#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "listening/reading_announcer.h"
#include "listening/session.h"
#include "platform/ui/components.h"
#include "platform/ui/form.h"
#include "tuning/tunings.h"

// "Écoute – Tivarel": what string the microphone hears and how far it is from its note, large
// enough to read from a chair. It listens only while it is shown; closed, the microphone is free
// and nothing heard is kept.
class TListeningForm : public TForm {
 public:
  explicit TListeningForm(TComponent *Owner);
  ~TListeningForm() override;

  TLabel *Reading1 = nullptr;  // the main label: the string and its offset, in words
  TLabel *Verdict1 = nullptr;  // which way to turn the peg, in the verdict's colour
  TLabel *Status1 = nullptr;   // how old the reading shown is, or what became of the input
  TLabel *Figures1 = nullptr;  // the same in figures, with the concert pitch
  TTuningNeedle *Needle1 = nullptr;
  TTuningTrace *Trace1 = nullptr;   // the latest seconds of readings, under the needle
  TStrumStrings *Strum1 = nullptr;  // in their place, the six strings as a strum rings
  TLevelMeter *Level1 = nullptr;
  TLabel *Weak1 = nullptr;                 // a sound heard too weakly to read
  TButton *Play1 = nullptr;                // the reference note of the string last heard
  TRadioButton *Cordes1 = nullptr;         // measured against the strings of the tuning
  TRadioButton *Chromatique1 = nullptr;    // or against any note
  TTimer *Timer1 = nullptr;                // shows the latest snapshot, twenty times a second
  TAnnouncement *Announcement1 = nullptr;  // what screen readers say unasked as the reading moves

  void FormCreate(TObject *Sender);
  void Timer1Timer(TObject *Sender);
  void Play1Click(TObject *Sender);
  void Cordes1Click(TObject *Sender);
  void Chromatique1Click(TObject *Sender);

  // Shows the window beside `beside` and listens; the strings are named in `notation` and
  // measured in `tuning` against `concert_a`, which the main window may change meanwhile.
  void Listen(const TForm &beside, tuning::Notation notation, double concert_a,
              const tuning::Tuning &tuning);
  void SetNotation(tuning::Notation notation) { notation_ = notation; }
  void SetConcertA(double concert_a);
  void SetTuning(const tuning::Tuning &tuning);

 private:
  void StopListening();
  void SetTargets(listening::Targets targets);
  void ShowNoReading(listening::Input input);
  void ShowReading(const listening::HeardNote &note, listening::Input input);
  void ShowStrum(const listening::StrumView &strum);
  std::string Label(const listening::StringOffset &offset) const;
  std::string SpokenName(const listening::StringOffset &offset) const;
  std::string SpokenSentence(const listening::StringOffset &offset) const;
  void NameForTheEar(const std::string &reading, const std::string &figures);

  std::unique_ptr<listening::Session> session_;
  std::shared_ptr<void> input_;  // feeds session_: made after it, gone before it
  tuning::Notation notation_ = tuning::Notation::Letter;
  double concert_a_ = tuning::kStandardConcertA;
  const tuning::Tuning *tuning_ = &tuning::kStandardTuning;
  listening::Targets targets_ = listening::Targets::Strings;  // until the guitarist chooses
  std::optional<int> heard_string_;  // the position of the string last heard
  listening::ReadingAnnouncer announcer_;
  long long named_at_ms_ = 0;  // when the labels' accessible names last changed
};

// What feeds the listening window's session until the handle it returns goes: the desktop's
// default input, unless a test puts its own feed in place (an empty one brings the default back).
using TListeningInput = std::function<std::shared_ptr<void>(listening::Session &session)>;
void UseListeningInput(TListeningInput input);
