#pragma once

#include "platform/sound/sound.h"

namespace sound {

// Resamples to the device's rate, `pitch_ratio` times higher in pitch (and as many times shorter),
// and keeps every sample finite and within [-1, 1]. Throws SoundError when the rate cannot be
// converted or nothing is left.
Clip ToDeviceFormat(const Sound &sound, int device_rate, double pitch_ratio = 1.0);

}  // namespace sound
