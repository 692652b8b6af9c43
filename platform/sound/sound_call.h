#pragma once

// The sound call the program plays every note through: a waveform file named by `name`, found by
// the call itself. One sound plays at a time; a new request stops the one still playing, and a
// null name stops it alone, fading out. Returns true when the named sound itself played (or a
// null name stopped what played), false when the default sound stood in or there is no audio
// device.

inline constexpr unsigned SND_SYNC = 0x0000;   // return when the sound has ended
inline constexpr unsigned SND_ASYNC = 0x0001;  // return at once; the sound plays in the background

bool sndPlaySoundA(const char *name, unsigned flags);
