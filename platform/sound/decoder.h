#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/sound/sound.h"

namespace sound {

inline constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
inline constexpr int kMaxSeconds = 10 * 60;
inline constexpr int kMaxRate = 768000;

// Reads any format libsndfile knows. Throws SoundError, saying why in French for the user, for
// anything that is not a regular file, is too large or too long, has an unusable rate, holds no
// frames, or fails to decode. Never blocks on a pipe.
Sound DecodeSoundFile(const std::filesystem::path &path);

}  // namespace sound
