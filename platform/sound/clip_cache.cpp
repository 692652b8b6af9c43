/*
 * Reuses a converted clip while its file's absolute path, size and modification time and the
 * requested pitch ratio all match the stored entry; otherwise the caller's function makes a new
 * clip, which replaces that entry.
 */
#include "platform/sound/clip_cache.h"

#include <optional>

namespace sound {
namespace {

struct FileState {
  std::filesystem::path absolute;
  std::uintmax_t size;
  std::filesystem::file_time_type modified;
};

// Nothing where any of it cannot be read: such a file cannot be told apart from another.
std::optional<FileState> ReadState(const std::filesystem::path &path) {
  std::error_code error;
  FileState state;
  state.absolute = std::filesystem::absolute(path, error);
  if (error) return std::nullopt;
  state.size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  state.modified = std::filesystem::last_write_time(path, error);
  if (error) return std::nullopt;
  return state;
}

}  // namespace

std::shared_ptr<const Clip> ClipCache::Get(const std::filesystem::path &path, double pitch_ratio,
                                           const std::function<Clip()> &make) {
  // Read before make() runs: a file rewritten during the decoding is kept under its earlier state,
  // so the next call sees the difference and makes the clip again.
  const std::optional<FileState> state = ReadState(path);
  if (!state) return std::make_shared<const Clip>(make());
  const auto found = kept_.find(state->absolute);
  if (found != kept_.end() && found->second.size == state->size &&
      found->second.modified == state->modified && found->second.pitch_ratio == pitch_ratio) {
    return found->second.clip;
  }
  auto clip = std::make_shared<const Clip>(make());
  // Whoever still holds the replaced clip keeps it alive through their own shared_ptr.
  kept_.insert_or_assign(state->absolute, Kept{state->size, state->modified, pitch_ratio, clip});
  return clip;
}

}  // namespace sound
