#include "tuning/playback.h"

#include "platform/sound/sound_call.h"
#include "tuning/string_table.h"

namespace tuning {

// Results are ignored on purpose: a sound that cannot play has already been replaced by the
// default sound, and the sequence goes on.

void PlayStringSequence(int position, bool repeat) {
  const char *note = StringAt(position).sound_file;
  if (!repeat) {
    sndPlaySoundA(note, SND_ASYNC);
    return;
  }
  for (int i = 0; i < kRepeatCount; ++i) {
    sndPlaySoundA(note, SND_SYNC);
    sndPlaySoundA(kSilenceFile, SND_SYNC);
  }
}

void PlayArpeggioSequence(bool repeat) {
  const int groups = repeat ? kRepeatCount : 1;
  for (int i = 0; i < groups; ++i) {
    for (const GuitarString &string : kStrings) {
      sndPlaySoundA(string.sound_file, SND_SYNC);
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
