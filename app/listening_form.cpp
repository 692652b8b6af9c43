#include "app/listening_form.h"

#include <chrono>
#include <span>

#include "listening/reading_text.h"
#include "platform/sound/capture.h"
#include "platform/ui/layout.h"

namespace {

constexpr const char *kNeedleName =
    "\xC9"
    "cart en cents, de -50 \xE0 +50";

// A screen reader is told the reading at most this often, never at every frame.
constexpr long long kSayEveryMilliseconds = 1000;

long long NowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

TListeningForm::TListeningForm(TComponent *Owner) : TForm(Owner) {}

TListeningForm::~TListeningForm() {
  StopListening();
}

void TListeningForm::FormCreate(TObject *) {
  Timer1 = CreateTimer(33);
  Timer1->OnTimer = [this](TObject *sender) { Timer1Timer(sender); };
  Needle1->SetCaption(kNeedleName);
  // The reading holds the focus, so that a screen reader tells it as it changes.
  Reading1->SetTabStop(true);
  OnCloseRequest = [this] { StopListening(); };
}

void TListeningForm::Listen(const TForm &beside, tuning::Notation notation, double concert_a) {
  notation_ = notation;
  concert_a_ = concert_a;
  if (!capture_) {
    session_ = std::make_unique<listening::Session>(concert_a_);
    capture_ = std::make_unique<sound::Capture>(sound::Capture::Handlers{
        .state =
            [session = session_.get()](sound::InputState state, int rate) {
              session->InputChanged(state == sound::InputState::Listening ? listening::Input::Listening
                                    : state == sound::InputState::Lost    ? listening::Input::Lost
                                                                          : listening::Input::None,
                                    rate);
            },
        .samples = [session = session_.get()](const float *samples,
                                              std::size_t count) {
          session->Heard(std::span(samples, count));
        }});
    Timer1->SetEnabled(true);
  }
  ShowBeside(beside);
  Reading1->SetFocus();
}

void TListeningForm::StopListening() {
  if (Timer1) Timer1->SetEnabled(false);
  capture_.reset();  // its thread has stopped once this returns: the handlers are done
  session_.reset();
}

void TListeningForm::Timer1Timer(TObject *) {
  if (!session_) return;
  const listening::Snapshot heard = session_->Latest();
  if (heard.input == listening::Input::Unknown) return;
  // Without a microphone the window says so, and offers nothing else.
  Needle1->SetVisible(heard.input == listening::Input::Listening);
  if (heard.input != listening::Input::Listening || !heard.note) {
    Needle1->SetPosition(std::nullopt);
    Figures1->SetCaption("");
    const char *text = heard.input == listening::Input::Listening ? listening::kListeningText
                       : heard.input == listening::Input::Lost    ? listening::kInputLostText
                                                                  : listening::kNoInputText;
    Reading1->SetCaption(text);
    Say(text);
    return;
  }
  const listening::StringOffset &offset = heard.note->offset;
  const char *label = notation_ == tuning::Notation::Letter ? offset.string.letter_label
                                                            : offset.string.solfege_label;
  const std::string sentence = listening::Sentence(offset, label);
  Reading1->SetCaption(sentence);
  Figures1->SetCaption(listening::Figures(offset, heard.note->hz, concert_a_));
  Needle1->SetPosition(offset.cents);
  Say(sentence);
}

// The main label's accessible name is what screen readers are told: it changes at most once a
// second, however fast the reading moves.
void TListeningForm::Say(const std::string &sentence) {
  const long long now = NowMilliseconds();
  if (sentence == said_ || now - said_at_ms_ < kSayEveryMilliseconds) return;
  said_ = sentence;
  said_at_ms_ = now;
  Reading1->SetAccessibleName(sentence);
}

void TListeningForm::SetConcertA(double concert_a) {
  concert_a_ = concert_a;
  if (session_) session_->SetConcertA(concert_a);
}
