// Listening through a private PulseAudio: its microphone a pipe the test writes a note into.

#include "platform/sound/capture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/audio_files.h"
#include "tests/support/pitch.h"
#include "tests/support/sound_server.h"

namespace {

using namespace std::chrono_literals;
using test_support::SoundServer;

// What the capture told, gathered from its thread.
class Heard {
 public:
  // Both lambdas keep a pointer to this object, so it has to outlive the capture they are given
  // to. Each test declares its Heard before its Capture, which destroys the capture first.
  sound::Capture::Handlers Handlers() {
    return {.state =
                [this](sound::InputState state, int rate) {
                  // State and rate change under one lock, so a test woken for Listening reads the
                  // rate that came with it.
                  const std::lock_guard lock(mutex_);
                  states_.push_back(state);
                  rate_ = rate;
                  changed_.notify_all();
                },
            .samples =
                [this](const float *samples, std::size_t count) {
                  const std::lock_guard lock(mutex_);
                  samples_.insert(samples_.end(), samples, samples + count);
                  changed_.notify_all();
                }};
  }
  // Looks at the latest state alone: it returns at once if that already matches, and misses a
  // state replaced before the waiter woke. False after 10 s.
  bool WaitForState(sound::InputState state) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s,
                             [&] { return !states_.empty() && states_.back() == state; });
  }
  // `count` is the total since this object was made, not what is still to come, so a caller adds
  // what it had already.
  bool WaitForSamples(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s, [&] { return samples_.size() >= count; });
  }
  std::vector<float> Samples() {
    const std::lock_guard lock(mutex_);
    return samples_;
  }
  std::vector<sound::InputState> States() {
    const std::lock_guard lock(mutex_);
    return states_;
  }
  int Rate() {
    const std::lock_guard lock(mutex_);
    return rate_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<sound::InputState> states_;
  std::vector<float> samples_;
  int rate_ = 0;
};

class CaptureTest : public testing::Test {
 protected:
  // The body runs once server_ is up, and before a test makes its Capture, so the variable is set
  // by the time the client looks for a server.
  CaptureTest() : server_(SoundServer::Kind::PulseAudio, folder_.path() / "server") {
    ::setenv("PULSE_SERVER", server_.address().c_str(), 1);
  }
  ~CaptureTest() override { ::unsetenv("PULSE_SERVER"); }

  // Plays `samples` into the microphone, as the guitar would.
  void Play(const std::vector<float> &samples) {
    // Opened for writing without blocking, a pipe that nobody reads fails at once instead of
    // hanging, so the microphone has to be plugged first.
    const int fd = ::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0) << "the microphone's pipe is not open";
    const char *bytes = reinterpret_cast<const char *>(samples.data());
    std::size_t left = samples.size() * sizeof(float);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // A full pipe takes part of the bytes or none. Counting in bytes lets the next write resume
    // even in the middle of a float, and the deadline ends the loop if the reader stops.
    while (left > 0 && std::chrono::steady_clock::now() < deadline) {
      const ssize_t wrote = ::write(fd, bytes, left);
      if (wrote > 0) {
        bytes += wrote;
        left -= std::size_t(wrote);
      } else {
        std::this_thread::sleep_for(5ms);
      }
    }
    ::close(fd);
    EXPECT_EQ(left, 0u);
  }

  // Declared first, since the paths of the server and the pipe are built from it, and so removed
  // last.
  test_support::TempDir folder_;
  SoundServer server_;
  const std::filesystem::path pipe_ = folder_.path() / "microphone";
};

TEST_F(CaptureTest, HearsTheMicrophoneAtItsOwnRate) {
  server_.PlugMicrophone(pipe_, 44100);
  Heard heard;
  sound::Capture capture(heard.Handlers());
  ASSERT_TRUE(heard.WaitForState(sound::InputState::Listening));
  EXPECT_EQ(heard.Rate(), 44100);
  // Samples may have arrived before the note is played; they are counted here to be left out of
  // the measure.
  const std::size_t before = heard.Samples().size();
  Play(test_support::Tone(110.0, 1.0, 0.5f, 44100));
  ASSERT_TRUE(heard.WaitForSamples(before + 44100));
  const std::vector<float> samples = heard.Samples();
  // Keeps 0.1 s to 0.9 s of the second awaited, 35280 samples at 44100 Hz, clear of the note's
  // start and end.
  const std::vector<float> note(samples.begin() + std::ptrdiff_t(before) + 4410,
                                samples.begin() + std::ptrdiff_t(before) + 39690);
  const double hz = test_support::EstimateFrequency(note, 44100, 100, 120);
  // Samples delivered at 48000 Hz but told as 44100 would read about 101 Hz, some 147 cents low.
  EXPECT_NEAR(test_support::Cents(hz, 110.0), 0.0, 0.1);
}

// An output's monitor is no microphone: a desktop without one would hear itself.
TEST_F(CaptureTest, WithOnlyAnOutputsMonitorThereIsNoInput) {
  Heard heard;
  sound::Capture capture(heard.Handlers());
  ASSERT_TRUE(heard.WaitForState(sound::InputState::NoInput));
  EXPECT_TRUE(heard.Samples().empty());
}

TEST_F(CaptureTest, AMicrophoneUnpluggedIsLostAndHeardAgainOncePluggedBack) {
  server_.PlugMicrophone(pipe_, 48000);
  Heard heard;
  sound::Capture capture(heard.Handlers());
  ASSERT_TRUE(heard.WaitForState(sound::InputState::Listening));
  server_.UnplugMicrophone();
  ASSERT_TRUE(heard.WaitForState(sound::InputState::Lost));
  server_.PlugMicrophone(pipe_, 48000);
  ASSERT_TRUE(heard.WaitForState(sound::InputState::Listening));
  // The whole history is compared, so a state told twice or an extra one in between fails too.
  EXPECT_EQ(heard.States(),
            (std::vector<sound::InputState>{sound::InputState::Listening, sound::InputState::Lost,
                                            sound::InputState::Listening}));
}

TEST_F(CaptureTest, WhenTheServerDiesItIsLostAndNothingHangs) {
  server_.PlugMicrophone(pipe_, 48000);
  Heard heard;
  {
    sound::Capture capture(heard.Handlers());
    ASSERT_TRUE(heard.WaitForState(sound::InputState::Listening));
    // The capture is still open when the server goes, so its destructor at the end of this block
    // runs with no server to answer.
    server_.Kill();
    ASSERT_TRUE(heard.WaitForState(sound::InputState::Lost));
  }  // and it closes at once
}

// A copy of a process the client library has worked in makes no context: the capture cannot
// start, even with a microphone there to hear.
TEST_F(CaptureTest, WhenTheClientCannotStartThereIsNoInput) {
  server_.PlugMicrophone(pipe_, 48000);
  {
    Heard heard;
    sound::Capture capture(heard.Handlers());
    ASSERT_TRUE(heard.WaitForState(sound::InputState::Listening));
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child reports through its exit status, 0 for NoInput told, and leaves by _exit so that it
  // runs none of the fixture's destructors, which belong to the parent.
  if (child == 0) {
    Heard heard;
    sound::Capture capture(heard.Handlers());
    ::_exit(heard.WaitForState(sound::InputState::NoInput) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit status to read, and fails here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the capture never told it has no input";
}

TEST(CaptureWithoutServer, ThereIsNoInput) {
  test_support::TempDir folder;
  ::setenv("PULSE_SERVER", ("unix:" + (folder.path() / "none").string()).c_str(), 1);
  Heard heard;
  {
    sound::Capture capture(heard.Handlers());
    // An expectation rather than an assertion: a failure still goes on to unset the variable for
    // later tests.
    EXPECT_TRUE(heard.WaitForState(sound::InputState::NoInput));
  }
  ::unsetenv("PULSE_SERVER");
}

}  // namespace
