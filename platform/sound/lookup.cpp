/*
 * Lists the folders that may hold sounds, starting from where the running program lies, and picks
 * the first that has a regular file of the given name.
 */
#include "platform/sound/lookup.h"

#include <system_error>

namespace sound {
namespace {

constexpr const char *kInstalledSounds = "../share/tivarel/sounds";

}  // namespace

std::vector<std::filesystem::path> SoundSearchPath() {
  std::error_code error;
  // When this link cannot be read, the working directory alone is searched.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  std::vector<std::filesystem::path> folders{"."};
  if (!error) {
    folders.push_back(program.parent_path());
    folders.push_back(program.parent_path() / kInstalledSounds);
  }
  return folders;
}

std::optional<std::filesystem::path> FindSoundFile(
    std::string_view name, const std::vector<std::filesystem::path> &folders) {
  if (name.empty()) return std::nullopt;
  for (const std::filesystem::path &folder : folders) {
    // An absolute `name` replaces the folder in this join.
    std::filesystem::path candidate = folder / name;
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) return candidate;
  }
  return std::nullopt;
}

}  // namespace sound
