/*
 * Reuses a file's clip while its size, modification time and pitch ratio all match what was kept,
 * and otherwise makes a new one in its place.
 */
#include "platform/sound/clip_cache.h"

namespace sound {

std::shared_ptr<const Clip> ClipCache::Get(const std::filesystem::path &path, double pitch_ratio,
                                           const std::function<Clip()> &make) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // Read before `make` runs, so a file rewritten meanwhile fails to match at the next call.
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  const std::filesystem::file_time_type modified = std::filesystem::last_write_time(path, error);
  if (error) return std::make_shared<const Clip>(make());  // what cannot be told apart is not kept
  const auto found = kept_.find(absolute);
  if (found != kept_.end() && found->second.size == size && found->second.modified == modified &&
      found->second.pitch_ratio == pitch_ratio) {
    return found->second.clip;
  }
  auto clip = std::make_shared<const Clip>(make());
  // Holders of a replaced clip keep it alive through their own pointer.
  kept_.insert_or_assign(absolute, Kept{size, modified, pitch_ratio, clip});
  return clip;
}

}  // namespace sound
