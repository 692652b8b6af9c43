#include "platform/sound/player.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/sound/output.h"
#include "platform/sound/sdl_output.h"
#include "platform/sound/stage.h"

namespace sound {
namespace {

// A sync caller gets its sound back at least this many device buffers before the end.
constexpr int kLeadBuffers = 2;
constexpr auto kOutputGrace = std::chrono::seconds(1);
// Where there is neither a server nor a device, looking for a device again costs SDL's probing of
// every driver: done once in a while, not at every sound of a sequence.
constexpr auto kDeviceRetry = std::chrono::seconds(2);
// How long a synchronous wait lets the wait hook wait at a time: well within the lead, so that
// the next sound is still queued in time.
constexpr auto kWaitSlice = std::chrono::milliseconds(5);
constexpr long kDrainPollNanoseconds = 5'000'000;
constexpr int kDrainPolls = 100;

}  // namespace

class Player::Impl {
 public:
  ~Impl();

  bool Open() {
    const std::lock_guard lock(mutex_);
    return OpenLocked(true);
  }
  void Prepare() {
    assert(!preparer_.joinable());
    preparer_ = std::thread([this] {
      const std::lock_guard lock(mutex_);
      if (!output_) OpenLocked(false);
    });
  }
  bool IsOpen() {
    const std::lock_guard lock(mutex_);
    if (!output_) return false;
    output_->Lock();
    const bool open = output_->Working() && !output_->Resting();
    output_->Unlock();
    return open;
  }
  bool Play(std::shared_ptr<const Clip> clip, PlayMode mode);
  void Stop();
  void FadeOutFromSignal() {
    if (!running_.load()) return;
    stage_.mixer.RequestStop();
    WaitForTheFade();
  }

  // Requests come from one thread: the first to make one. Debug builds assert it.
  void CheckRequester() {
    std::thread::id first;
    requester_.compare_exchange_strong(first, std::this_thread::get_id());
    assert(first == std::thread::id() || first == std::this_thread::get_id());
  }

  WaitHook wait_hook;

 private:
  // Returns the ticket a sync caller waits for (0 for async); nothing where there is no output.
  std::optional<std::uint64_t> Request(std::shared_ptr<const Clip> clip, PlayMode mode);
  // These need mutex_.
  bool OpenLocked(bool any_output);
  void CloseLocked();
  void RestWhenIdle();
  // Until what the output took has been heard behind a fade, half a second at most. Only calls
  // that are safe in a signal handler: it runs in one.
  void WaitForTheFade();

  std::mutex mutex_;  // the output's opening and closing, and requests
  std::condition_variable wake_rester_;
  std::thread rester_;
  std::thread preparer_;
  std::atomic<std::thread::id> requester_;
  bool stopping_ = false;

  Stage stage_;
  std::unique_ptr<Output> output_;
  std::chrono::steady_clock::time_point device_retry_;  // no device before then
  std::atomic<bool> running_{false};  // an output is open: read by a signal handler
  std::atomic<Frame> drain_frames_{0};
  int rate_ = 0;
  int fade_frames_ = 0;
  Frame lead_frames_ = 0;
  std::vector<std::shared_ptr<const Clip>> held_;  // keeps alive every clip the mixer reaches
};

Player::Impl::~Impl() {
  if (preparer_.joinable()) preparer_.join();
  Stop();
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    CloseLocked();
  }
  wake_rester_.notify_all();
  if (rester_.joinable()) rester_.join();
}

bool Player::Impl::OpenLocked(bool any_output) {
  if (output_) {
    output_->Lock();
    const bool working = output_->Working();
    output_->Unlock();
    if (working) return true;
    CloseLocked();  // lost: perhaps a sound server gone, looked for afresh
  }
  output_ = ConnectToServer(stage_, kRate);
  if (!output_ && any_output && std::chrono::steady_clock::now() >= device_retry_) {
    output_ = OpenSdlOutput(stage_, kRate, kBufferFrames);
    if (!output_) device_retry_ = std::chrono::steady_clock::now() + kDeviceRetry;
  }
  if (!output_) return false;
  rate_ = output_->rate();
  fade_frames_ = rate_ * kFadeMilliseconds / 1000;
  lead_frames_ =
      std::max(Frame(kLeadBuffers) * kBufferFrames, Frame(rate_) * kLeadMilliseconds / 1000);
  output_->Lock();
  stage_.Reset(fade_frames_, lead_frames_);
  output_->Unlock();
  drain_frames_ = output_->drain_frames();
  running_ = true;
  if (!rester_.joinable()) rester_ = std::thread(&Impl::RestWhenIdle, this);
  wake_rester_.notify_all();
  return true;
}

void Player::Impl::CloseLocked() {
  running_ = false;
  output_.reset();
  stage_.Lost();  // nothing is left to wait for
  held_.clear();
}

void Player::Impl::RestWhenIdle() {
  std::unique_lock lock(mutex_);
  const Frame idle_frames = Frame(kIdleCloseSeconds) * kRate;
  while (!stopping_) {
    bool resting = true;
    if (output_) {
      output_->Lock();
      resting = output_->Resting();
      const bool idle = !resting && stage_.played() - stage_.last_sound() >= idle_frames;
      output_->Unlock();
      if (idle) {
        output_->Rest();
        resting = true;
      }
    }
    if (resting) {
      wake_rester_.wait(lock);  // nothing plays: sleep until a request starts the output
    } else {
      wake_rester_.wait_for(lock, std::chrono::seconds(kIdleCloseSeconds));
    }
  }
}

void Player::Impl::Stop() {
  {
    const std::lock_guard lock(mutex_);
    if (!output_) return;
    output_->Lock();
    if (output_->Working() && !output_->Resting()) {
      stage_.mixer.Stop(output_->Changeable());
      output_->Changed(stage_.mixer.changed_from());
    }
    stage_.Notify();  // a waiting caller goes on
    output_->Unlock();
  }
  WaitForTheFade();
}

void Player::Impl::WaitForTheFade() {
  for (int i = 0; i < kDrainPolls && running_.load(); ++i) {
    if (stage_.played() >= stage_.last_sound() + drain_frames_.load()) return;
    const timespec poll{0, kDrainPollNanoseconds};
    nanosleep(&poll, nullptr);
  }
}

bool Player::Impl::Play(std::shared_ptr<const Clip> clip, PlayMode mode) {
  const Frame frames = Frame(clip->size());
  const std::optional<std::uint64_t> requested = Request(std::move(clip), mode);
  if (!requested) return false;
  if (mode == PlayMode::Async) return true;
  const std::uint64_t ticket = *requested;
  const Frame longest = frames + lead_frames_ + fade_frames_;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(longest * 1000 / rate_) + kOutputGrace;
  while (stage_.mixer.released_ticket() < ticket) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) break;  // the output has stopped playing
    const auto slice = std::chrono::ceil<std::chrono::milliseconds>(
        std::min<std::chrono::steady_clock::duration>(deadline - now, kWaitSlice));
    if (wait_hook) {
      stage_.ForgetReleases();
      wait_hook(slice);
    } else {
      stage_.WaitForRelease(slice);
    }
  }
  return true;
}

std::optional<std::uint64_t> Player::Impl::Request(std::shared_ptr<const Clip> clip,
                                                   PlayMode mode) {
  const std::lock_guard lock(mutex_);
  if (!OpenLocked(true)) return std::nullopt;
  std::vector<std::shared_ptr<const Clip>> unreachable;  // freed here, after the output's lock
  unreachable.reserve(held_.size());

  output_->Lock();
  const Frame at = output_->Changeable();
  const std::uint64_t ticket = stage_.mixer.Play(*clip, mode, at);
  held_.push_back(std::move(clip));
  for (auto &held : held_) {
    if (!stage_.mixer.Reaches(held.get())) unreachable.push_back(std::move(held));
  }
  stage_.MarkSounding();
  output_->Changed(stage_.mixer.changed_from());
  output_->Unlock();
  wake_rester_.notify_all();

  std::erase(held_, nullptr);
  return ticket;
}

Player::Player() : impl_(std::make_unique<Impl>()) {}

Player::~Player() = default;

bool Player::Open() {
  return impl_->Open();
}

void Player::Prepare() {
  impl_->Prepare();
}

bool Player::IsOpen() {
  return impl_->IsOpen();
}

bool Player::Play(std::shared_ptr<const Clip> clip, PlayMode mode) {
  impl_->CheckRequester();
  return impl_->Play(std::move(clip), mode);
}

void Player::SetWaitHook(WaitHook hook) {
  impl_->wait_hook = std::move(hook);
}

void Player::Stop() {
  impl_->CheckRequester();
  impl_->Stop();
}

void Player::FadeOutFromSignal() {
  impl_->FadeOutFromSignal();
}

}  // namespace sound
