#include "app/listening_form.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>

#include "listening/pitch_detector.h"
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

// Written on the capture's thread, read on the window's. The detector lives on the capture's
// thread alone.
struct TListeningForm::Heard {
  std::mutex mutex;
  sound::InputState state = sound::InputState::NoInput;
  bool told = false;                                   // whether the capture told its state yet
  std::optional<double> hz;                            // the latest reading, while a note is heard
  std::unique_ptr<listening::PitchDetector> detector;  // for the capture's thread

  sound::Capture::Handlers Handlers() {
    return {.state =
                [this](sound::InputState new_state, int rate) {
                  detector.reset();
                  if (new_state == sound::InputState::Listening) {
                    try {
                      detector = std::make_unique<listening::PitchDetector>(rate);
                    } catch (const std::invalid_argument &) {
                      new_state = sound::InputState::NoInput;  // a rate nothing can read
                    }
                  }
                  const std::lock_guard lock(mutex);
                  state = new_state;
                  told = true;
                  hz.reset();
                },
            .samples =
                [this](const float *samples, std::size_t count) {
                  if (!detector) return;
                  std::optional<std::optional<double>> latest;
                  detector->Feed(std::span(samples, count), [&](const listening::Reading &reading) {
                    latest = reading.pitched ? std::optional(reading.hz) : std::nullopt;
                  });
                  if (!latest) return;
                  const std::lock_guard lock(mutex);
                  hz = *latest;
                }};
  }
};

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
    heard_ = std::make_shared<Heard>();
    capture_ = std::make_unique<sound::Capture>(heard_->Handlers());
    Timer1->SetEnabled(true);
  }
  ShowBeside(beside);
  Reading1->SetFocus();
}

void TListeningForm::StopListening() {
  if (Timer1) Timer1->SetEnabled(false);
  capture_.reset();  // its thread has stopped once this returns: the handlers are done
  heard_.reset();
}

void TListeningForm::Timer1Timer(TObject *) {
  if (!heard_) return;
  sound::InputState state;
  bool told;
  std::optional<double> hz;
  {
    const std::lock_guard lock(heard_->mutex);
    state = heard_->state;
    told = heard_->told;
    hz = heard_->hz;
  }
  if (!told) return;
  // Without a microphone the window says so, and offers nothing else.
  Needle1->SetVisible(state == sound::InputState::Listening);
  if (state != sound::InputState::Listening || !hz) {
    Needle1->SetPosition(std::nullopt);
    Figures1->SetCaption("");
    const char *text = state == sound::InputState::Listening ? listening::kListeningText
                       : state == sound::InputState::Lost    ? listening::kInputLostText
                                                             : listening::kNoInputText;
    Reading1->SetCaption(text);
    Say(text);
    return;
  }
  const listening::StringOffset offset = listening::NearestString(*hz, concert_a_);
  const char *label = notation_ == tuning::Notation::Letter ? offset.string.letter_label
                                                            : offset.string.solfege_label;
  const std::string sentence = listening::Sentence(offset, label);
  Reading1->SetCaption(sentence);
  Figures1->SetCaption(listening::Figures(offset, *hz, concert_a_));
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
