/*
 * Checks when a cache of clips, looked up by file and pitch ratio, hands back a kept clip and when
 * it makes a new one. The fixture's maker counts its calls in made_ and stores that count as the
 * clip's only sample, so either one tells a test which making it got.
 */
#include "platform/sound/clip_cache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "tests/support/audio_files.h"

namespace {

class ClipCacheTest : public testing::Test {
 protected:
  ClipCacheTest() { Write("one"); }

  void Write(const char *content) { std::ofstream(path_, std::ios::binary) << content; }
  std::shared_ptr<const sound::Clip> Get(double ratio) { return GetFrom(path_, ratio); }
  std::shared_ptr<const sound::Clip> GetFrom(const std::filesystem::path &path, double ratio) {
    return cache_.Get(path, ratio, [this] {
      ++made_;
      return sound::Clip{float(made_)};
    });
  }

  test_support::TempDir folder_;
  const std::filesystem::path path_ = folder_.path() / "note.wav";
  sound::ClipCache cache_;
  int made_ = 0;
};

TEST_F(ClipCacheTest, MakesAClipOnceWhileItsFileAndPitchStay) {
  const auto first = Get(442.0 / 440);
  EXPECT_EQ(Get(442.0 / 440), first);
  EXPECT_EQ(made_, 1);
}

TEST_F(ClipCacheTest, MakesItAgainForAnotherPitchOrAFileChanged) {
  Get(1.0);
  Get(415.0 / 440);
  EXPECT_EQ(made_, 2) << "another pitch";
  // Six bytes replace three, so the file's size differs even if its time has not moved on.
  Write("longer");
  EXPECT_EQ(*Get(415.0 / 440), sound::Clip{3.0f}) << "a file changed under the same name";
  std::filesystem::remove(path_);
  Get(415.0 / 440);
  EXPECT_EQ(made_, 4) << "a file gone is not told apart: its clip is made, not kept";
}

// A folder's time can be read, its size cannot: it cannot be told apart from what replaces it.
TEST_F(ClipCacheTest, KeepsNothingForAFileWhoseSizeCannotBeRead) {
  const std::filesystem::path folder = folder_.path() / "folder.wav";
  std::filesystem::create_directory(folder);
  GetFrom(folder, 1.0);
  GetFrom(folder, 1.0);
  EXPECT_EQ(made_, 2);
}

TEST_F(ClipCacheTest, KeepsNothingWhenMakingFails) {
  EXPECT_THROW(cache_.Get(path_, 1.0, []() -> sound::Clip { throw std::runtime_error("bad"); }),
               std::runtime_error);
  // The maker that threw never touched made_, so a count of 1 means the same path and ratio was
  // made afresh.
  Get(1.0);
  EXPECT_EQ(made_, 1);
}

}  // namespace
