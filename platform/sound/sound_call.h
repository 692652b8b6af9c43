#pragma once

// The sound call the program plays every note through: a waveform file named by `name`, found by
// the call itself. One sound plays at a time; a new request stops the one still playing, and a
// null name stops it alone, fading out. Returns true when the named sound itself played (or a
// null name stopped what played), false when the default sound stood in or there is no audio
// device.

inline constexpr unsigned SND_SYNC = 0x0000;   // return when the sound has ended
inline constexpr unsigned SND_ASYNC = 0x0001;  // return at once; the sound plays in the background

bool sndPlaySoundA(const char *name, unsigned flags);

namespace sound {

// The same call, with the named sound played `pitch_ratio` times higher than it was recorded,
// and as many times shorter. The default sound that stands in for it keeps its own pitch.
bool PlaySoundAtPitch(const char *name, unsigned flags, double pitch_ratio);

}  // namespace sound
