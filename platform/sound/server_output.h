#pragma once

#include <memory>

#include "platform/sound/output.h"

namespace sound {

// A stream on the desktop's sound server (PulseAudio, or PipeWire's PulseAudio service), written
// seconds ahead. Null where no server answers.
std::unique_ptr<Output> ConnectServerOutput(Stage &stage, int rate);

}  // namespace sound
