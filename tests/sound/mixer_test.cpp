// The voice frame by frame: no device, no clock. The fixture plays the part of a device that
// takes a buffer at a time, so that a change reaches the first frame it has not taken.

#include "platform/sound/mixer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

constexpr int kFade = 8;
constexpr std::size_t kLead = 16;
constexpr int kBuffer = 4;  // frames per Fill, like a device's buffer

// A clip whose every frame tells which clip and which frame it is: 1000 * id + frame + 1.
sound::Clip Numbered(int id, int frames) {
  sound::Clip clip(frames);
  std::iota(clip.begin(), clip.end(), float(1000 * id + 1));
  return clip;
}

class MixerTest : public testing::Test {
 protected:
  MixerTest() { mixer.Reset(kFade, kLead); }

  std::vector<float> Render(int frames) {
    std::vector<float> out;
    for (int done = 0; done < frames; done += kBuffer) {
      std::vector<float> buffer(kBuffer, -1.0f);
      mixer.Render(taken, buffer.data(), kBuffer);
      taken += kBuffer;
      mixer.Advance(taken);
      out.insert(out.end(), buffer.begin(), buffer.end());
    }
    return out;
  }
  std::uint64_t Play(const sound::Clip &clip, bool sync) {
    return mixer.Play(clip, sync ? sound::PlayMode::Sync : sound::PlayMode::Async, taken);
  }
  // Renders until the caller with `ticket` is released; returns what was rendered.
  std::vector<float> RenderUntilReleased(std::uint64_t ticket) {
    std::vector<float> out;
    while (mixer.released_ticket() < ticket) {
      const std::vector<float> buffer = Render(kBuffer);
      out.insert(out.end(), buffer.begin(), buffer.end());
      if (out.size() > 100'000) ADD_FAILURE() << "ticket " << ticket << " never released";
      if (out.size() > 100'000) break;
    }
    return out;
  }

  sound::Mixer mixer;
  sound::Frame taken = 0;
};

std::vector<float> Join(std::vector<float> a, const std::vector<float> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<float> Silence(std::size_t frames) {
  return std::vector<float>(frames, 0.0f);
}

// Sounds shorter than the lead, or than a buffer, included: several of them may be queued.
TEST_F(MixerTest, SynchronousSoundsFollowEachOtherWithoutAGap) {
  const std::vector<sound::Clip> clips{Numbered(1, 50), Numbered(2, 30), Numbered(3, 3),
                                       Numbered(4, 1),  Numbered(5, 2),  Numbered(6, 10)};
  std::vector<float> out, expected;
  for (const sound::Clip &clip : clips) {
    out = Join(out, RenderUntilReleased(Play(clip, true)));
    expected = Join(expected, clip);
  }
  out = Join(out, Render(40));
  EXPECT_EQ(out, Join(expected, Silence(out.size() - expected.size())));
}

// The caller gets its sound back at the first buffer that leaves no more than the lead to play.
TEST_F(MixerTest, ASynchronousCallerIsReleasedTheLeadBeforeTheEnd) {
  // A clip shorter than the lead is handed back at its first buffer.
  const sound::Clip tiny = Numbered(1, 5);
  EXPECT_EQ(RenderUntilReleased(Play(tiny, true)).size(), std::size_t(kBuffer));
  Render(kBuffer);  // its last frame
  const sound::Clip a = Numbered(2, 50);
  const std::uint64_t ticket = Play(a, true);
  EXPECT_GT(ticket, 0u);
  // 50 - 36 = 14 frames left: the first count within the lead of 16.
  EXPECT_EQ(RenderUntilReleased(ticket).size(), 36u);
}

TEST_F(MixerTest, ANewSoundFadesTheOldOneOutThenStartsFromItsBeginning) {
  const sound::Clip a = Numbered(1, 100), b = Numbered(2, 20);
  EXPECT_EQ(Play(a, false), 0u);
  const std::vector<float> start = Render(12);
  Play(b, false);
  const std::vector<float> out = Join(start, Render(44));
  std::vector<float> expected(a.begin(), a.begin() + 12);
  for (int i = 0; i < kFade; ++i) expected.push_back(a[12 + i] * float(kFade - i) / kFade);
  expected = Join(Join(expected, b), Silence(out.size() - expected.size() - b.size()));
  EXPECT_EQ(out, expected);
}

// The tail of a synchronous sound is not cut by what follows; a request queued behind it and
// replaced before it started never plays, and its caller is let go.
TEST_F(MixerTest, AQueuedSoundReplacedBeforeItStartsNeverPlays) {
  const sound::Clip a = Numbered(1, 40), b = Numbered(2, 10), c = Numbered(3, 10);
  std::vector<float> out = RenderUntilReleased(Play(a, true));
  const std::uint64_t b_ticket = Play(b, true);
  EXPECT_TRUE(mixer.Reaches(&b));
  Play(c, false);
  EXPECT_GE(mixer.released_ticket(), b_ticket);
  EXPECT_FALSE(mixer.Reaches(&b));
  out = Join(out, Render(40));
  EXPECT_EQ(out, Join(Join(a, c), Silence(out.size() - 50)));
}

TEST_F(MixerTest, StoppingFadesOutDropsWhatIsQueuedAndReleasesEveryCaller) {
  const sound::Clip a = Numbered(1, 100), b = Numbered(2, 10);
  const std::uint64_t a_ticket = Play(a, true);
  const std::vector<float> start = Render(20);
  Play(b, true);  // cuts a: b waits behind a's fade
  const std::uint64_t b_ticket = Play(b, true);
  mixer.RequestStop();  // as a signal handler would, outside the device's lock
  ASSERT_TRUE(mixer.TakeStopRequest());
  mixer.Stop(taken);
  EXPECT_FALSE(mixer.TakeStopRequest());
  const std::vector<float> out = Join(start, Render(40));
  EXPECT_GE(mixer.released_ticket(), std::max(a_ticket, b_ticket));
  std::vector<float> expected(a.begin(), a.begin() + 20);
  for (int i = 0; i < kFade; ++i) expected.push_back(a[20 + i] * float(kFade - i) / kFade);
  EXPECT_EQ(out, Join(expected, Silence(out.size() - expected.size())));
  EXPECT_FALSE(mixer.Sounding());
}

TEST_F(MixerTest, ClearingSilencesAtOnceAndReleasesEveryCaller) {
  const sound::Clip a = Numbered(1, 100);
  const std::uint64_t ticket = Play(a, true);
  Render(8);
  mixer.Clear();
  EXPECT_GE(mixer.released_ticket(), ticket);
  EXPECT_EQ(Render(8), Silence(8));
  // Tickets keep rising across a reset, so that no new caller counts as released.
  mixer.Reset(kFade, kLead);
  EXPECT_GT(Play(a, true), mixer.released_ticket());
}

// A stream written ahead is rewritten from the first frame a change reaches: the old sound
// stays as it was before that frame, and fades from it, whatever was written after.
TEST_F(MixerTest, AChangeAheadOfWhatIsPlayedRewritesFromThatFrame) {
  const sound::Clip a = Numbered(1, 100), b = Numbered(2, 10);
  mixer.Play(a, sound::PlayMode::Async, 0);
  std::vector<float> ahead(60);
  mixer.Render(0, ahead.data(), 60);
  EXPECT_EQ(ahead, std::vector<float>(a.begin(), a.begin() + 60));
  mixer.Advance(20);  // heard so far; 40 more written ahead
  mixer.Play(b, sound::PlayMode::Async, 30);
  EXPECT_EQ(mixer.changed_from(), 30);
  std::vector<float> rewritten(40, -1.0f);
  mixer.Render(30, rewritten.data(), 40);
  std::vector<float> expected;
  for (int i = 0; i < kFade; ++i) expected.push_back(a[30 + i] * float(kFade - i) / kFade);
  expected = Join(Join(expected, b), Silence(40 - kFade - b.size()));
  EXPECT_EQ(rewritten, expected);
  std::vector<float> before(10);
  mixer.Render(20, before.data(), 10);
  EXPECT_EQ(before, std::vector<float>(a.begin() + 20, a.begin() + 30));
}

// A sound queued behind one handed back changes nothing before its own start: a stream written
// ahead need not rewrite the tail it follows.
TEST_F(MixerTest, ASoundQueuedBehindAHandedBackOneChangesNothingBeforeItsStart) {
  const sound::Clip a = Numbered(1, 40), b = Numbered(2, 10);
  RenderUntilReleased(Play(a, true));
  Play(b, true);
  EXPECT_EQ(mixer.changed_from(), sound::Frame(a.size()));
  mixer.Stop(taken);
  EXPECT_EQ(mixer.changed_from(), taken);
}

}  // namespace
