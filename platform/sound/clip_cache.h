#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "platform/sound/sound.h"

namespace sound {

// Clips made from files, each kept while its file stays as it was: a note at another concert
// pitch is converted at its first press, not at every press. One clip a file: the one at the
// pitch ratio last asked for.
class ClipCache {
 public:
  // The clip made from `path` at `pitch_ratio`; `make` makes it where none is kept for the file
  // as it is now. What `make` throws goes through, and nothing is kept.
  std::shared_ptr<const Clip> Get(const std::filesystem::path &path, double pitch_ratio,
                                  const std::function<Clip()> &make);

 private:
  struct Kept {
    std::uintmax_t size;
    std::filesystem::file_time_type modified;
    double pitch_ratio;
    std::shared_ptr<const Clip> clip;
  };
  std::map<std::filesystem::path, Kept> kept_;  // by absolute path
};

}  // namespace sound
