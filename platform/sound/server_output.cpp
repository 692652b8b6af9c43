// The server holds what is written ahead of what it plays, so a thread of this program starved
// for a long moment cannot make a note break up: every sound is written up to two seconds ahead,
// topped up whenever less than a second and a half is left. A change (a new press, a stop) rewrites
// the stream from the first frame the server has not yet taken into its mix, at the same absolute
// positions: the fade starts exactly where the old sound is, and should the server have read
// further by the time the write arrives, it drops what it passed, the sound still continuous.
// When nothing has sounded for a second the stream is paused (corked) rather than fed silence,
// and a press starts it again where it stopped.

#include "platform/sound/server_output.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <vector>

#include "platform/sound/pulse_client.h"

namespace sound {
namespace {

constexpr const char *kStreamName = "Note de référence";

// The latency asked of the server: what it mixes ahead of the loudspeaker. Low, so that a press
// on a stream at rest is heard at once; it is not what keeps the sound whole, the write-ahead is.
constexpr int kServerLatencyMilliseconds = 30;
constexpr int kWriteAheadMilliseconds = 2000;
constexpr int kTopUpBelowMilliseconds = 1500;
constexpr int kTickMilliseconds = 20;
// How far ahead of the frame being played a change is written, and how far beyond what the server
// has already taken into its mix: beyond what it will have taken by the time the write reaches
// it. PulseAudio could take back what it has mixed, PipeWire cannot.
constexpr int kRewriteMarginMilliseconds = 10;
constexpr int kWriteTravelMilliseconds = 5;
constexpr int kTimeoutMilliseconds = 2000;  // a server that does not answer is no server
// How far the server's timing may lag the end of a sound it has just played to its end.
constexpr int kUnderflowSlackMilliseconds = 100;

// Every stream's: a server that stays away is told of once, not at every request.
FailureReport failures(kStreamName);

constexpr pa_usec_t Microseconds(int milliseconds) {
  return pa_usec_t(milliseconds) * 1000;
}

// Wakes the thread waiting in WaitFor for an operation.
void SignalLoop(pa_stream *, int, void *self);

class ServerOutput final : public Output {
 public:
  ServerOutput(Stage &stage, int rate) : stage_(stage), rate_(rate) {}
  ~ServerOutput() override;
  ServerOutput(const ServerOutput &) = delete;
  ServerOutput &operator=(const ServerOutput &) = delete;

  bool Connect();

  int rate() const override { return rate_; }
  Frame drain_frames() const override { return Frames(3 * kTickMilliseconds); }

  void Lock() override {
    pa_threaded_mainloop_lock(loop_);
    lock_.Took();
  }
  void Unlock() override {
    lock_.Leaving();
    pa_threaded_mainloop_unlock(loop_);
  }
  bool Working() override {
    assert(Locked());
    return !failed_;
  }
  Frame Changeable() override;
  void Changed(Frame from) override;
  bool Resting() override {
    assert(Locked());
    return resting_;
  }
  void Rest() override;

 private:
  Frame Frames(int milliseconds) const { return Frame(rate_) * milliseconds / 1000; }
  // Through Lock, or on the loop's own thread, which runs with the lock held.
  bool Locked() const { return lock_.Here() || pa_threaded_mainloop_in_thread(loop_) != 0; }
  static constexpr std::size_t kFrameBytes = sizeof(float);

  bool CreateStream();
  // Waits, the loop's lock released meanwhile, until `done` holds; false when the server failed
  // or did not answer in time.
  template <typename Done>
  bool WaitFor(Done done);
  bool Finish(pa_operation *operation);
  void Fail();
  // From the latest timing the server gave: the frame it will take next into its mix, and the
  // frame it is playing now, which the mix holds ahead of.
  Frame ReadIndex() const;
  Frame Playing() const;
  // The first frame a write made now still reaches before the server takes it.
  Frame FirstUnread() const;
  void Write(Frame begin, Frame end);
  void TopUp(Frame playing);
  void OnTick();
  void ScheduleTick();

  friend void SignalLoop(pa_stream *, int, void *);

  Stage &stage_;
  const int rate_;
  pa_threaded_mainloop *loop_ = nullptr;
  LockHolder lock_;
  pa_context *context_ = nullptr;
  pa_stream *stream_ = nullptr;
  pa_time_event *tick_ = nullptr;
  pa_time_event *timeout_ = nullptr;
  bool timed_out_ = false;
  bool failed_ = false;
  bool resting_ = true;  // corked
  Frame written_ = 0;    // the end of what the server holds
  std::vector<float> buffer_;
};

ServerOutput::~ServerOutput() {
  if (loop_ == nullptr) return;
  Lock();
  if (stream_ != nullptr) {
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
  }
  if (context_ != nullptr) {
    const pa_mainloop_api *api = pa_threaded_mainloop_get_api(loop_);
    if (tick_ != nullptr) api->time_free(tick_);
    if (timeout_ != nullptr) api->time_free(timeout_);
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
  }
  Unlock();
  pa_threaded_mainloop_stop(loop_);
  pa_threaded_mainloop_free(loop_);
}

void SignalLoop(pa_stream *, int, void *self) {
  pa_threaded_mainloop_signal(static_cast<ServerOutput *>(self)->loop_, 0);
}

// The loop's thread never takes SIGINT or SIGTERM: their handler waits for it to play a fade.
bool ServerOutput::Connect() {
  loop_ = StartClientLoop();
  if (loop_ == nullptr) {
    failures.Failed(PA_ERR_INTERNAL);
    return false;
  }
  Lock();
  context_ = NewClientContext(loop_);
  bool connected = false;
  if (context_ != nullptr) {
    pa_context_set_state_callback(
        context_,
        [](pa_context *context, void *self) {
          auto &output = *static_cast<ServerOutput *>(self);
          if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) output.Fail();
          pa_threaded_mainloop_signal(output.loop_, 0);
        },
        this);
    // Never starts a server of its own: the desktop's is used, or none.
    connected = pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) == 0 &&
                WaitFor([&] { return pa_context_get_state(context_) == PA_CONTEXT_READY; }) &&
                CreateStream();
  }
  if (connected) {
    failures.Worked();
  } else if (!failed_) {
    failures.Failed(context_);
  }
  Unlock();
  return connected;
}

bool ServerOutput::CreateStream() {
  const pa_sample_spec spec{
      .format = PA_SAMPLE_FLOAT32NE, .rate = std::uint32_t(rate_), .channels = 1};
  stream_ = pa_stream_new(context_, kStreamName, &spec, nullptr);
  if (stream_ == nullptr) return false;
  pa_stream_set_state_callback(
      stream_,
      [](pa_stream *stream, void *self) {
        auto &output = *static_cast<ServerOutput *>(self);
        if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) output.Fail();
        pa_threaded_mainloop_signal(output.loop_, 0);
      },
      this);
  pa_stream_set_underflow_callback(
      stream_,
      [](pa_stream *, void *self) {
        // Running dry past the end of the sound is how a stream falls silent; before it, the
        // program failed to write in time.
        auto &output = *static_cast<ServerOutput *>(self);
        if (output.stage_.mixer.End() >
            output.Playing() + output.Frames(kUnderflowSlackMilliseconds)) {
          std::fputs("tivarel : le serveur de son a manqué de son à jouer\n", stderr);
        }
      },
      this);
  const pa_buffer_attr attributes{
      .maxlength = std::uint32_t(-1),
      .tlength = std::uint32_t(pa_usec_to_bytes(Microseconds(kServerLatencyMilliseconds), &spec)),
      .prebuf = 0,  // the stream never waits to fill up: silence where nothing was written
      .minreq = std::uint32_t(-1),
      .fragsize = std::uint32_t(-1)};
  const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
  return pa_stream_connect_playback(stream_, nullptr, &attributes, flags, nullptr, nullptr) == 0 &&
         WaitFor([&] { return pa_stream_get_state(stream_) == PA_STREAM_READY; });
}

template <typename Done>
bool ServerOutput::WaitFor(Done done) {
  const pa_mainloop_api *api = pa_threaded_mainloop_get_api(loop_);
  timed_out_ = false;
  timeout_ = pa_context_rttime_new(
      context_, pa_rtclock_now() + Microseconds(kTimeoutMilliseconds),
      [](pa_mainloop_api *, pa_time_event *, const struct timeval *, void *self) {
        auto &output = *static_cast<ServerOutput *>(self);
        output.timed_out_ = true;
        pa_threaded_mainloop_signal(output.loop_, 0);
      },
      this);
  while (!failed_ && !timed_out_ && !done()) pa_threaded_mainloop_wait(loop_);
  api->time_free(timeout_);
  timeout_ = nullptr;
  if (timed_out_) Fail();
  return !failed_;
}

bool ServerOutput::Finish(pa_operation *operation) {
  if (operation == nullptr) {
    Fail();
    return false;
  }
  const bool done =
      WaitFor([&] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
  pa_operation_unref(operation);
  return done;
}

void ServerOutput::Fail() {
  if (failed_) return;
  failed_ = true;
  failures.Failed(timed_out_ ? PA_ERR_TIMEOUT : pa_context_errno(context_));
  stage_.Lost();
}

Frame ServerOutput::ReadIndex() const {
  const pa_timing_info *timing = pa_stream_get_timing_info(stream_);
  if (timing == nullptr) return 0;
  Frame read = Frame(timing->read_index / std::int64_t(kFrameBytes));
  if (timing->playing) {
    timeval now{};
    pa_gettimeofday(&now);
    read += Frame(pa_timeval_diff(&now, &timing->timestamp)) * rate_ / 1'000'000;
  }
  return std::max<Frame>(read, 0);
}

Frame ServerOutput::Playing() const {
  const pa_timing_info *timing = pa_stream_get_timing_info(stream_);
  if (timing == nullptr) return 0;
  const auto mixed_ahead =
      Frame(pa_usec_to_bytes(timing->sink_usec, pa_stream_get_sample_spec(stream_)) / kFrameBytes);
  return std::max<Frame>(ReadIndex() - mixed_ahead, 0);
}

Frame ServerOutput::FirstUnread() const {
  return std::max(Playing() + Frames(kRewriteMarginMilliseconds),
                  ReadIndex() + Frames(kWriteTravelMilliseconds));
}

Frame ServerOutput::Changeable() {
  assert(Locked());
  if (failed_) return written_;
  // A fresh reading: the timing the ticks ask for may be a tick old.
  if (!Finish(pa_stream_update_timing_info(stream_, &SignalLoop, this))) return written_;
  // At rest the stream stands still: what is written where it stopped is heard as it starts.
  return resting_ ? ReadIndex() : FirstUnread();
}

void ServerOutput::Changed(Frame from) {
  assert(Locked());
  if (failed_) return;
  const Frame playing = Playing();
  // Whatever lies between what the server holds and the change is written too, as silence where
  // nothing sounds: the server must not play what its buffer held before.
  const Frame begin = std::min(from, std::max(written_, playing));
  const Frame end = std::max(
      {from, written_, std::min(stage_.mixer.End(), playing + Frames(kWriteAheadMilliseconds))});
  Write(begin, end);
  if (resting_) {
    resting_ = false;
    pa_operation *operation = pa_stream_cork(stream_, 0, nullptr, nullptr);
    if (operation != nullptr) pa_operation_unref(operation);
    ScheduleTick();
  }
}

void ServerOutput::Rest() {
  assert(!Locked());
  Lock();
  if (!failed_ && !resting_) {
    resting_ = true;
    pa_operation *operation = pa_stream_cork(stream_, 1, nullptr, nullptr);
    if (operation != nullptr) pa_operation_unref(operation);
  }
  Unlock();
}

void ServerOutput::Write(Frame begin, Frame end) {
  if (end <= begin) return;
  buffer_.resize(std::size_t(end - begin));
  stage_.mixer.Render(begin, buffer_.data(), int(buffer_.size()));
  if (pa_stream_write(stream_, buffer_.data(), buffer_.size() * kFrameBytes, nullptr,
                      begin * Frame(kFrameBytes), PA_SEEK_ABSOLUTE) != 0) {
    Fail();
    return;
  }
  written_ = end;
}

void ServerOutput::TopUp(Frame playing) {
  const Frame end = std::min(stage_.mixer.End(), playing + Frames(kWriteAheadMilliseconds));
  if (end > written_ && written_ < playing + Frames(kTopUpBelowMilliseconds)) {
    Write(written_, end);
  }
}

void ServerOutput::ScheduleTick() {
  const pa_usec_t when = pa_rtclock_now() + Microseconds(kTickMilliseconds);
  if (tick_ != nullptr) {
    pa_context_rttime_restart(context_, tick_, when);
    return;
  }
  tick_ = pa_context_rttime_new(
      context_, when,
      [](pa_mainloop_api *, pa_time_event *, const struct timeval *, void *self) {
        static_cast<ServerOutput *>(self)->OnTick();
      },
      this);
}

// On the loop's thread, the lock held.
void ServerOutput::OnTick() {
  if (failed_) return;
  pa_operation *update = pa_stream_update_timing_info(stream_, nullptr, nullptr);
  if (update != nullptr) pa_operation_unref(update);  // for the next tick
  Mixer &mixer = stage_.mixer;
  if (mixer.TakeStopRequest()) {
    mixer.Stop(FirstUnread());
    Changed(mixer.changed_from());
  }
  const Frame playing = Playing();
  stage_.Heard(playing);
  TopUp(playing);
  if (!resting_) ScheduleTick();
}

}  // namespace

std::unique_ptr<Output> ConnectServerOutput(Stage &stage, int rate) {
  auto output = std::make_unique<ServerOutput>(stage, rate);
  if (!output->Connect()) return nullptr;
  return output;
}

}  // namespace sound
