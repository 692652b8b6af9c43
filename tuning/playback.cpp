#include "tuning/playback.h"

#include "platform/sound/sound_call.h"

namespace tuning {
namespace {

void PlayNote(const GuitarString &string, unsigned flags, double concert_a, const Tuning &tuning) {
  sound::PlaySoundAtPitch(string.sound_file, flags, PitchRatio(string, tuning, concert_a));
}

}  // namespace

// Results are ignored on purpose: a sound that cannot play has already been replaced by the
// default sound, and the sequence goes on.

void PlayStringSequence(int position, bool repeat, double concert_a, const Tuning &tuning) {
  const GuitarString &string = StringAt(position);
  if (!repeat) {
    PlayNote(string, SND_ASYNC, concert_a, tuning);
    return;
  }
  for (int i = 0; i < kRepeatCount; ++i) {
    PlayNote(string, SND_SYNC, concert_a, tuning);
    sndPlaySoundA(kSilenceFile, SND_SYNC);
  }
}

void PlayArpeggioSequence(bool repeat, double concert_a, const Tuning &tuning) {
  const int groups = repeat ? kRepeatCount : 1;
  for (int i = 0; i < groups; ++i) {
    for (const GuitarString &string : kStrings) {
      PlayNote(string, SND_SYNC, concert_a, tuning);
    }
    if (repeat) {
      sndPlaySoundA(kSilenceFile, SND_SYNC);
    }
  }
}

void StopPlayback() {
  sndPlaySoundA(nullptr, SND_ASYNC);
}

}  // namespace tuning
