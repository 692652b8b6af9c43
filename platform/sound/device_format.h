#pragma once

#include "platform/sound/sound.h"

namespace sound {

// Resamples to the device's rate and keeps every sample finite and within [-1, 1].
// Throws SoundError when the rate cannot be converted or nothing is left.
Clip ToDeviceFormat(const Sound &sound, int device_rate);

}  // namespace sound
