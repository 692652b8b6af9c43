#pragma once

#include <memory>

#include "platform/sound/output.h"

namespace sound {

// An SDL device pulling the mixer a buffer at a time, for machines without a sound server (ALSA
// alone) and for SDL's dummy and disk drivers. Null where SDL opens no device. SDL converts to
// `rate` where the hardware cannot.
std::unique_ptr<Output> OpenSdlOutput(Stage &stage, int rate, int buffer_frames);

}  // namespace sound
