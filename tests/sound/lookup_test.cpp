#include "platform/sound/lookup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "tests/support/audio_files.h"

namespace {

using test_support::TempDir;

TEST(Lookup, TakesTheFirstRegularFileInSearchOrder) {
  TempDir first, second;
  const std::vector<std::filesystem::path> folders{first.path(), second.path()};
  std::ofstream(first.path() / "a.wav") << "x";
  std::ofstream(second.path() / "a.wav") << "x";
  EXPECT_EQ(sound::FindSoundFile("a.wav", folders), first.path() / "a.wav");

  std::filesystem::remove(first.path() / "a.wav");
  EXPECT_EQ(sound::FindSoundFile("a.wav", folders), second.path() / "a.wav");

  // What is not a regular file is not a sound: the search goes on past it.
  std::filesystem::create_directory(first.path() / "a.wav");
  EXPECT_EQ(sound::FindSoundFile("a.wav", folders), second.path() / "a.wav");
  ::mkfifo((first.path() / "b.wav").c_str(), 0600);
  EXPECT_EQ(sound::FindSoundFile("b.wav", folders), std::nullopt);

  EXPECT_EQ(sound::FindSoundFile("absent.wav", folders), std::nullopt);
  EXPECT_EQ(sound::FindSoundFile("", folders), std::nullopt);
}

TEST(Lookup, SearchesWorkingDirectoryThenProgramFolderThenInstalledSounds) {
  const std::filesystem::path program_folder =
      std::filesystem::read_symlink("/proc/self/exe").parent_path();
  const std::vector<std::filesystem::path> expected{".", program_folder,
                                                    program_folder / "../share/tivarel/sounds"};
  EXPECT_EQ(sound::SoundSearchPath(), expected);
}

}  // namespace
