#include "app/listening_form.h"

#include <chrono>
#include <cmath>
#include <span>

#include "listening/reading_text.h"
#include "platform/sound/capture.h"
#include "tuning/concert_pitch.h"
#include "tuning/french_number.h"
#include "tuning/note_name.h"
#include "tuning/playback.h"

namespace {

const std::string kNoInputText = std::string(listening::kNoInputText) +
                                 " : choisissez une entr\xE9"
                                 "e dans les r\xE9glages du son du bureau";
constexpr const char *kTooWeakText = "Signal trop faible";
// Any note is named as tuners name it, with sharps.
constexpr tuning::Accidental kAnyNoteAccidental = tuning::Accidental::Sharp;

struct VerdictLook {
  const char *words;
  const char *spoken;  // where a voice would read the colon
  const char *brief;   // under a string of a strum
  TTone tone;
};

VerdictLook LookOf(listening::Verdict verdict) {
  switch (verdict) {
    case listening::Verdict::TooLow:
      return {"trop bas : tendez la corde", "trop bas, tendez la corde", "trop bas", tnLow};
    case listening::Verdict::TooHigh:
      return {"trop haut : d\xE9tendez la corde", "trop haut, d\xE9tendez la corde", "trop haut",
              tnHigh};
    case listening::Verdict::InTune:
      break;
  }
  return {"juste", "juste", "juste", tnInTune};
}

std::string Whole(double value) {
  return std::to_string(std::lround(value));
}

// Read by a voice, where "-" would be read as a dash.
std::string NeedleName() {
  const std::string range = Whole(TTuningNeedle::kRangeCents);
  return "\xC9"
         "cart en cents, de moins " +
         range + " \xE0 plus " + range;
}

std::string TraceName() {
  return "\xC9"
         "cart en cents des " +
         Whole(listening::Session::kTraceSeconds) + " derni\xE8res secondes";
}

std::string LevelName() {
  return "Niveau du micro, de moins " + std::to_string(-TLevelMeter::kFloorDb) +
         " \xE0 0 d\xE9"
         "cibels";
}

std::string Age(double seconds_ago) {
  return "derni\xE8re mesure, il y a " + Whole(std::floor(seconds_ago)) + " s";
}

std::string SpokenAge(double seconds_ago) {
  const double whole = std::floor(seconds_ago);
  return "derni\xE8re mesure, il y a " + Whole(whole) + (whole < 2 ? " seconde" : " secondes");
}

// Screen readers are told the labels' texts at most this often, never at every frame.
constexpr long long kNameEveryMilliseconds = 1000;

long long NowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

listening::Input InputOf(sound::InputState state) {
  switch (state) {
    case sound::InputState::Listening:
      return listening::Input::Listening;
    case sound::InputState::Lost:
      return listening::Input::Lost;
    case sound::InputState::NoInput:
      break;
  }
  return listening::Input::None;
}

std::shared_ptr<void> DefaultInput(listening::Session &session) {
  return std::make_shared<sound::Capture>(sound::Capture::Handlers{
      .state = [&session](sound::InputState state,
                          int rate) { session.InputChanged(InputOf(state), rate); },
      .samples = [&session](const float *samples,
                            std::size_t count) { session.Heard(std::span(samples, count)); }});
}

TListeningInput &ListeningInput() {
  static TListeningInput input = DefaultInput;
  return input;
}

}  // namespace

void UseListeningInput(TListeningInput input) {
  ListeningInput() = input ? std::move(input) : DefaultInput;
}

TListeningForm::TListeningForm(TComponent *Owner) : TForm(Owner) {}

TListeningForm::~TListeningForm() {
  StopListening();
}

void TListeningForm::FormCreate(TObject *) {
  Timer1 = CreateTimer(50);
  Timer1->OnTimer = [this](TObject *sender) { Timer1Timer(sender); };
  Announcement1 = CreateAnnouncement();
  Reading1->SetWordWrap(true);
  Status1->SetWordWrap(true);
  Needle1->SetCaption(NeedleName());
  Needle1->SetInTuneCents(listening::kInTuneCents);
  Trace1->SetCaption(TraceName());
  Trace1->SetInTuneCents(listening::kInTuneCents);
  Trace1->SetSpan(listening::Session::kTraceSeconds);
  Strum1->SetCaption(
      "Les six cordes entendues ensemble, leur \xE9"
      "cart en cents");
  Strum1->SetInTuneCents(listening::kInTuneCents);
  Strum1->SetVisible(false);
  Level1->SetCaption(LevelName());
  Play1->SetEnabled(false);
  Cordes1->SetChecked(true);
  // The reading holds the focus, where a screen reader reads it when asked; Announcement1 tells
  // it unasked as it changes.
  Reading1->SetTabStop(true);
  AddShortCut(scCtrl | 'W', [this](TObject *) { Close(); });
  // As in the main window, whichever window the guitarist is in.
  AddShortCut(VK_ESCAPE, [](TObject *) { tuning::StopPlayback(); });
  OnCloseRequest = [this] { StopListening(); };
}

void TListeningForm::Listen(const TForm &beside, tuning::Notation notation, double concert_a,
                            const tuning::Tuning &tuning) {
  notation_ = notation;
  concert_a_ = concert_a;
  tuning_ = &tuning;
  if (!session_) {
    session_ = std::make_unique<listening::Session>(concert_a_);
    announcer_ = {};
    session_->SetTuning(tuning);
    session_->SetTargets(targets_);
    input_ = ListeningInput()(*session_);
    Timer1->SetEnabled(true);
  }
  ShowBeside(beside);
  Reading1->SetFocus();
}

void TListeningForm::StopListening() {
  if (Timer1) Timer1->SetEnabled(false);
  input_.reset();  // the capture's thread has stopped once this returns: the handlers are done
  session_.reset();
}

void TListeningForm::Timer1Timer(TObject *) {
  if (!session_) return;
  const listening::Snapshot heard = session_->Latest();
  if (heard.input == listening::Input::Unknown) return;
  const bool listening = heard.input == listening::Input::Listening;
  Level1->SetLevel(listening ? heard.level_db : TLevelMeter::kFloorDb);
  Weak1->SetCaption(heard.too_weak ? kTooWeakText : "");
  std::vector<TTracePoint> trace;
  for (const listening::TracePoint &point : heard.trace) {
    trace.push_back({point.seconds_ago, point.cents, point.position});
  }
  Trace1->SetPoints(std::move(trace));
  // Without a microphone and with nothing heard before, the window says so and offers no scale.
  const bool strum = heard.strum && targets_ == listening::Targets::Strings;
  Needle1->SetVisible(!strum && (listening || heard.note));
  Trace1->SetVisible(!strum && (listening || heard.note));
  Strum1->SetVisible(strum);
  if (strum) {
    ShowStrum(*heard.strum);
  } else if (heard.note) {
    ShowReading(*heard.note, heard.input);
  } else {
    ShowNoReading(heard.input);
  }
  const double seconds = double(NowMilliseconds()) / 1000;
  const auto name = [this](const listening::StringOffset &offset) { return SpokenName(offset); };
  if (std::optional<std::string> said = announcer_.Next(heard, name, seconds)) {
    Announcement1->Say(*said);
  }
}

void TListeningForm::ShowNoReading(listening::Input input) {
  const std::string text = input == listening::Input::Listening ? listening::kListeningText
                           : input == listening::Input::Lost    ? listening::kInputLostText
                                                                : kNoInputText;
  Reading1->SetCaption(text);
  Verdict1->SetCaption("");
  Verdict1->SetAccessibleName("");
  Status1->SetCaption("");
  Status1->SetAccessibleName("");
  Figures1->SetCaption("");
  Needle1->SetPosition(std::nullopt);
  NameForTheEar(input == listening::Input::Listening ? listening::kSpokenListeningText
                : input == listening::Input::Lost    ? listening::kSpokenInputLostText
                                                     : listening::kSpokenNoInputText,
                tuning::SpokenConcertPitch(concert_a_));
}

// The note heard as the window names it: its string's caption in the tuning, or the note itself.
std::string TListeningForm::Label(const listening::StringOffset &offset) const {
  if (targets_ == listening::Targets::AnyNote) {
    return tuning::NoteLabel(offset.semitones_from_a4, notation_, kAnyNoteAccidental);
  }
  return tuning::Label(offset.string, *tuning_, notation_);
}

// The same for the ear: a string is named with its number.
std::string TListeningForm::SpokenName(const listening::StringOffset &offset) const {
  if (targets_ == listening::Targets::AnyNote) return Label(offset);
  return listening::SpokenStringName(offset, Label(offset).c_str());
}

std::string TListeningForm::SpokenSentence(const listening::StringOffset &offset) const {
  return SpokenName(offset) + ", " + listening::SpokenOffset(offset);
}

// A reading stays until the next one: once its note has died, or the input gone, as past.
void TListeningForm::ShowReading(const listening::HeardNote &note, listening::Input input) {
  const listening::StringOffset &offset = note.offset;
  const bool past = !note.sounding || input != listening::Input::Listening;
  // Any note has no string of its own to play.
  const bool any_note = targets_ == listening::Targets::AnyNote;
  const std::string sentence = any_note ? listening::NoteSentence(offset, Label(offset))
                                        : listening::Sentence(offset, Label(offset).c_str());
  const VerdictLook look = LookOf(offset.verdict);
  Reading1->SetCaption(sentence);
  Reading1->SetTone(past ? tnFaded : tnPlain);
  Verdict1->SetCaption(look.words);
  Verdict1->SetAccessibleName(look.spoken);
  Verdict1->SetTone(past ? tnFaded : look.tone);
  const bool lost = input == listening::Input::Lost, none = input == listening::Input::None;
  Status1->SetCaption(lost   ? listening::kInputLostText
                      : none ? kNoInputText
                      : past ? Age(note.seconds_ago)
                             : "");
  Status1->SetAccessibleName(lost   ? listening::kSpokenInputLostText
                             : none ? listening::kSpokenNoInputText
                             : past ? SpokenAge(note.seconds_ago)
                                    : "");
  Figures1->SetCaption(listening::Figures(offset, note.hz, concert_a_));
  Figures1->SetTone(past ? tnFaded : tnPlain);
  Needle1->SetPosition(offset.cents, past);
  if (any_note) {
    heard_string_.reset();
  } else {
    heard_string_ = offset.string.position;
  }
  Play1->SetEnabled(heard_string_.has_value());
  NameForTheEar(input == listening::Input::Listening ? SpokenSentence(offset)
                : lost                               ? listening::kSpokenInputLostText
                                                     : listening::kSpokenNoInputText,
                listening::SpokenFigures(offset, note.hz, concert_a_));
}

// The strings side by side in the tuning and notation in force, the summary above them.
void TListeningForm::ShowStrum(const listening::StrumView &strum) {
  std::vector<TStrumString> strings;
  for (int position = 1; position <= tuning::kStringCount; ++position) {
    const auto &offset = strum.strings[std::size_t(position - 1)];
    TStrumString string;
    string.label = tuning::Label(tuning::StringAt(position), *tuning_, notation_);
    if (offset) {
      const std::string figure = tuning::FixedTenths(offset->cents);
      string.cents = offset->cents;
      string.figure = (figure[0] == '-' ? "" : "+") + figure;
      const VerdictLook look = LookOf(offset->verdict);
      string.verdict = look.brief;
      string.tone = look.tone;
    } else {
      string.figure = "\x97";
      string.tone = tnFaded;
    }
    strings.push_back(std::move(string));
  }
  Strum1->SetStrings(std::move(strings));
  Reading1->SetCaption(listening::StrumSummary(strum));
  Reading1->SetTone(tnPlain);
  Verdict1->SetCaption("");
  Verdict1->SetAccessibleName("");
  Status1->SetCaption("");
  Status1->SetAccessibleName("");
  Figures1->SetCaption("la = " + tuning::Hertz(concert_a_) + " \xB7 les six cordes ensemble");
  Figures1->SetTone(tnPlain);
  heard_string_.reset();
  Play1->SetEnabled(false);
  NameForTheEar(listening::SpokenStrumSummary(strum),
                tuning::SpokenConcertPitch(concert_a_) + ", les six cordes ensemble");
}

// What a screen reader reads of the reading and the figures, written for the ear, where it
// looks: they change at most once a second, however fast the reading moves, so as not to flood
// the accessibility bus. Named so, never empty, the labels tell nothing as their captions change.
void TListeningForm::NameForTheEar(const std::string &reading, const std::string &figures) {
  const long long now = NowMilliseconds();
  if (now - named_at_ms_ < kNameEveryMilliseconds) return;
  named_at_ms_ = now;
  Reading1->SetAccessibleName(reading);
  Figures1->SetAccessibleName(figures);
}

// Once, whatever the main window's repeat box says: the guitarist tunes against it meanwhile.
void TListeningForm::Play1Click(TObject *) {
  if (heard_string_) tuning::PlayStringSequence(*heard_string_, false, concert_a_, *tuning_);
}

void TListeningForm::SetConcertA(double concert_a) {
  concert_a_ = concert_a;
  if (session_) session_->SetConcertA(concert_a);
}

void TListeningForm::Cordes1Click(TObject *) {
  SetTargets(listening::Targets::Strings);
}

void TListeningForm::Chromatique1Click(TObject *) {
  SetTargets(listening::Targets::AnyNote);
}

// What was heard against the former targets is not shown against the new ones.
void TListeningForm::SetTargets(listening::Targets targets) {
  targets_ = targets;
  heard_string_.reset();
  Play1->SetEnabled(false);
  if (session_) session_->SetTargets(targets);
}

void TListeningForm::SetTuning(const tuning::Tuning &tuning) {
  tuning_ = &tuning;
  if (session_) session_->SetTuning(tuning);
}
