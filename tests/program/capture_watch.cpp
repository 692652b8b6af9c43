/*
 * Polls a capture file as it grows, rereading it whole and splitting it into sounds parted by
 * silence. The search starts where the last finished sound ended; WaitForItsEnd moves that
 * position on, WaitForNewSound does not, so a second wait for a new sound finds the same one
 * again.
 */
#include "tests/program/capture_watch.h"

#include <chrono>

#include "tests/support/wait.h"

namespace program_test {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kSilence = test_support::kRate / 4;  // parts sounds, and ends one
constexpr auto kDeadline = 10s;  // generous for a loaded machine

}  // namespace

bool CaptureWatch::WaitForNewSound() {
  return WaitFor([&](const std::vector<test_support::Region> &sounds, std::size_t) {
    return !sounds.empty();
  });
}

std::optional<std::size_t> CaptureWatch::WaitForItsEnd() {
  std::optional<std::size_t> length;
  WaitFor([&](const std::vector<test_support::Region> &sounds, std::size_t captured) {
    // A sound still being written stops where the capture does, so its end counts only once a
    // quarter second of frames lies beyond it.
    if (sounds.empty() || sounds.front().end + kSilence > captured) return false;
    length = sounds.front().size();
    heard_until_ = sounds.front().end;
    return true;
  });
  return length;
}

bool CaptureWatch::WaitFor(
    const std::function<bool(const std::vector<test_support::Region> &, std::size_t)>
        &condition) {
  return test_support::WaitUntil(
      [&] {
        const std::vector<float> samples = std::filesystem::exists(path_)
                                               ? test_support::ReadRawFloats(path_)
                                               : std::vector<float>{};
        // A device closed for silence and opened again starts its capture afresh.
        if (samples.size() < captured_) heard_until_ = 0;
        // Kept so that the next poll can tell a restarted capture by its being shorter.
        captured_ = samples.size();
        return condition(test_support::SoundingRegions(samples, kSilence, heard_until_),
                         samples.size());
      },
      kDeadline, 20ms);
}

std::size_t SoundingLength(const std::filesystem::path &file) {
  const std::vector<float> sound = test_support::ReadSound(file);
  // With the whole length as the parting silence, a quiet gap does not split the sound; front()
  // needs a file that is not all silence.
  return test_support::SoundingRegions(sound, sound.size()).front().size();
}

}  // namespace program_test
