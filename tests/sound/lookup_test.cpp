/*
 * Fills two temporary folders as each row says and checks which path FindSoundFile returns, if
 * any. Make turns an Entry into a real file, folder or pipe, and the row's Found value is turned
 * into the expected path. A separate test checks the real search path's folders and their order.
 */
#include "platform/sound/lookup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <ostream>

#include "tests/support/audio_files.h"

namespace {

using test_support::TempDir;

enum class Entry { None, RegularFile, Folder, Pipe };
enum class Found { Nothing, InFirst, InSecond };

// What each of two folders in the search path holds under the name looked up, and what is found.
struct LookupCase {
  // Becomes part of the gtest name, so it holds only letters and digits; `name` is the file looked
  // up.
  const char *row;
  const char *name;
  Entry first, second;
  Found found;
};

// Lets gtest show the row's name in a failure instead of the raw bytes of the struct.
void PrintTo(const LookupCase &lookup, std::ostream *out) {
  *out << lookup.row;
}

void Make(Entry entry, const std::filesystem::path &path) {
  switch (entry) {
    // Leaves the path absent, which is how a row says that a folder lacks the file.
    case Entry::None:
      break;
    case Entry::RegularFile:
      std::ofstream(path) << "x";
      break;
    case Entry::Folder:
      std::filesystem::create_directory(path);
      break;
    case Entry::Pipe:
      ::mkfifo(path.c_str(), 0600);
      break;
  }
}

class LookupRow : public testing::TestWithParam<LookupCase> {};

TEST_P(LookupRow, TakesTheFirstRegularFileInSearchOrder) {
  const LookupCase &lookup = GetParam();
  // New folders for each row, so nothing made for one row can be found by another.
  TempDir first, second;
  Make(lookup.first, first.path() / lookup.name);
  Make(lookup.second, second.path() / lookup.name);
  // Stays empty for Found::Nothing, which then demands an empty result. With a folder in the first
  // place and a regular file in the second, it becomes the second path.
  std::optional<std::filesystem::path> expected;
  if (lookup.found == Found::InFirst) expected = first.path() / lookup.name;
  if (lookup.found == Found::InSecond) expected = second.path() / lookup.name;
  EXPECT_EQ(sound::FindSoundFile(lookup.name, {first.path(), second.path()}), expected);
}

// What is not a regular file is not a sound: the search goes on past it.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupRow,
    testing::Values(
        LookupCase{"FirstFolderWins", "a.wav", Entry::RegularFile, Entry::RegularFile,
                   Found::InFirst},
        LookupCase{"SecondFolderWhenFirstHasNone", "a.wav", Entry::None, Entry::RegularFile,
                   Found::InSecond},
        LookupCase{"FolderIsPassedOver", "a.wav", Entry::Folder, Entry::RegularFile,
                   Found::InSecond},
        LookupCase{"PipeIsNoSound", "b.wav", Entry::Pipe, Entry::None, Found::Nothing},
        LookupCase{"AbsentEverywhere", "absent.wav", Entry::None, Entry::None, Found::Nothing},
        LookupCase{"EmptyNameNamesNoFile", "", Entry::None, Entry::None, Found::Nothing}),
    [](const testing::TestParamInfo<LookupCase> &info) { return info.param.row; });

TEST(Lookup, SearchesWorkingDirectoryThenProgramFolderThenInstalledSounds) {
  // The link leads to the running program, here the test itself, so the expected folder is the
  // test's own and not the working directory.
  const std::filesystem::path program_folder =
      std::filesystem::read_symlink("/proc/self/exe").parent_path();
  // Paths compare element by element, without looking at the disk, so the order counts and the
  // ".." must still be there unresolved.
  const std::vector<std::filesystem::path> expected{".", program_folder,
                                                    program_folder / "../share/tivarel/sounds"};
  EXPECT_EQ(sound::SoundSearchPath(), expected);
}

}  // namespace
