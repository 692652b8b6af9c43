/*
 * Decides, each time a snapshot comes in, whether a voice should speak and what it says. Each
 * snapshot is boiled down and compared with what was last spoken, not with the previous snapshot.
 * An input change comes first, then a strum, then a note.
 */
#include "listening/reading_announcer.h"

#include <cmath>

#include "listening/reading_text.h"

namespace listening {
namespace {

const char *InputText(Input input) {
  switch (input) {
    case Input::Listening:
      return kSpokenListeningText;
    case Input::Lost:
      return kSpokenInputLostText;
    case Input::None:
    case Input::Unknown:
      break;
  }
  return kSpokenNoInputText;
}

}  // namespace

std::optional<std::string> ReadingAnnouncer::Next(const Snapshot &heard, const Namer &name,
                                                  double seconds) {
  if (heard.input == Input::Unknown) return std::nullopt;
  // Noted before the gap check, so the settling time runs from first sight even while speech is
  // held back.
  if (heard.strum && heard.strum->number != strum_number_) {
    strum_number_ = heard.strum->number;
    strum_heard_at_ = seconds;
  }
  // The first sentence is the input's state, so every later one has one before it.
  const double since = told_at_ ? seconds - *told_at_ : 0.0;
  // What was told stays untouched here, so a change met during the gap is still a difference
  // afterwards.
  if (told_at_ && since < kLeastGapSeconds) return std::nullopt;

  Told now;
  now.input = heard.input;
  if (heard.note) {
    now.note = heard.note->number;
    now.string = heard.note->offset.string.position;
    now.verdict = heard.note->offset.verdict;
    now.cents = heard.note->offset.cents;
  }
  if (heard.strum) now.strum = SpokenStrumSummary(*heard.strum);
  std::optional<std::string> said;
  if (now.input != told_.input) {
    said = InputText(now.input);
  } else if (now.input == Input::Listening && heard.strum) {
    // While a strum is present the note branches are skipped, even when it has nothing to say.
    if (now.strum != told_.strum && seconds - strum_heard_at_ >= kStrumSettlingSeconds) {
      said = now.strum;
    }
  } else if (now.input == Input::Listening && heard.note &&
             (now.note != told_.note || now.string != told_.string ||
              now.verdict != told_.verdict)) {
    const StringOffset &offset = heard.note->offset;
    said = name(offset) + ", " + SpokenOffset(offset);
  } else if (now.input == Input::Listening && heard.note && heard.note->sounding &&
             now.verdict != Verdict::InTune && since >= kCentsEverySeconds &&
             std::abs(now.cents - told_.cents) >= kCentsMoved) {
    said = SpokenOffset(heard.note->offset);
  }
  // Slow drift adds up against the last spoken cents: told 5.0, then 4.6 is silent and 4.0 speaks.
  if (said) {
    told_ = now;
    told_at_ = seconds;
  }
  return said;
}

}  // namespace listening
