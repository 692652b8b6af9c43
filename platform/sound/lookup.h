#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace sound {

// Where a bare sound name is looked for, in order: the working directory, the program's folder,
// and the installed sounds folder beside it.
std::vector<std::filesystem::path> SoundSearchPath();

// The first regular file called `name` in `folders`; anything else under that name (a folder,
// a pipe, a device) is not a sound and is passed over.
std::optional<std::filesystem::path> FindSoundFile(
    std::string_view name, const std::vector<std::filesystem::path> &folders = SoundSearchPath());

}  // namespace sound
