#include "platform/sound/player.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

namespace sound {
namespace {

// A sync caller gets its sound back this long before the end, which leaves it time, even on a
// loaded machine, to queue the next sound before the device needs it.
constexpr int kLeadBuffers = 2;
constexpr int kLeadMilliseconds = 50;
constexpr auto kDeviceGrace = std::chrono::seconds(1);
// How long a synchronous wait lets the wait hook wait at a time: well within the lead, so that
// the next sound is still queued in time.
constexpr auto kWaitSlice = std::chrono::milliseconds(5);
// How long Stop() lets the device take its fade; a device that takes nothing is not waited for.
constexpr auto kStopGrace = std::chrono::milliseconds(200);

}  // namespace

void Player::SemaphoreDeleter::operator()(SDL_semaphore *semaphore) const {
  SDL_DestroySemaphore(semaphore);
}

Player::~Player() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_closer_.notify_all();
  if (closer_.joinable()) closer_.join();
  QuitAudio();
}

void Player::QuitAudio() {
  CloseLocked();
  if (audio_initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audio_initialised_ = false;
}

bool Player::Open() {
  const std::lock_guard lock(mutex_);
  return OpenLocked();
}

bool Player::IsOpen() {
  const std::lock_guard lock(mutex_);
  return device_ != 0;
}

bool Player::OpenLocked() {
  if (device_ != 0 && SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_STOPPED) return true;
  // A lost device may mean a sound server gone: its connection goes too, and SDL's audio is
  // started afresh, to find the server again once it is back.
  if (device_ != 0) QuitAudio();
  if (!audio_initialised_) {
    // Otherwise SDL takes SIGINT and SIGTERM for itself and the program cannot be stopped.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    audio_initialised_ = true;
  }
  if (!released_signal_) {
    released_signal_.reset(SDL_CreateSemaphore(0));
    if (!released_signal_) return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = kBufferFrames;
  wanted.callback = &Player::Callback;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) {
    QuitAudio();  // the next request looks for a device afresh
    return false;
  }
  rate_ = obtained.freq;
  buffer_frames_ = obtained.samples;
  fade_frames_ = rate_ * kFadeMilliseconds / 1000;
  lead_frames_ =
      std::size_t(std::max(kLeadBuffers * buffer_frames_, rate_ * kLeadMilliseconds / 1000));
  frames_rendered_ = 0;
  last_sound_frame_ = 0;
  last_start_frame_ = 0;
  SDL_PauseAudioDevice(device_, 0);
  if (!closer_.joinable()) closer_ = std::thread(&Player::CloseWhenIdle, this);
  wake_closer_.notify_all();
  return true;
}

void Player::CloseWhenIdle() {
  std::unique_lock lock(mutex_);
  const std::uint64_t idle_frames = std::uint64_t(kIdleCloseSeconds) * kRate;
  while (!stopping_) {
    if (device_ == 0) {
      wake_closer_.wait(lock);  // nothing open: sleep until a request opens the device
      continue;
    }
    wake_closer_.wait_for(lock, std::chrono::seconds(kIdleCloseSeconds));
    if (!stopping_ && device_ != 0 && frames_rendered_ - last_sound_frame_ >= idle_frames)
      CloseLocked();
  }
}

void Player::CloseLocked() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  current_ = next_ = {};
  fade_left_ = 0;
  handed_back_ = false;
  held_.clear();
  released_ticket_ = last_ticket_;  // nothing is left to wait for
  if (released_signal_) SDL_SemPost(released_signal_.get());
}

void Player::PlayAsync(std::shared_ptr<const Clip> clip) {
  Request(std::move(clip), false);
}

void Player::PlaySync(std::shared_ptr<const Clip> clip) {
  const std::size_t frames = clip->size();
  const std::uint64_t ticket = Request(std::move(clip), true);
  if (ticket == 0) return;
  const std::size_t longest = frames + lead_frames_ + std::size_t(fade_frames_);
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(longest * 1000 / rate_) + kDeviceGrace;
  while (released_ticket_.load(std::memory_order_acquire) < ticket) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) break;  // the device has stopped taking frames
    const auto slice = std::chrono::ceil<std::chrono::milliseconds>(
        std::min<std::chrono::steady_clock::duration>(deadline - now, kWaitSlice));
    if (wait_hook_) {
      SDL_SemTryWait(released_signal_.get());  // the hook waits in its place: keep the count low
      wait_hook_(slice);
    } else {
      SDL_SemWaitTimeout(released_signal_.get(), Uint32(slice.count()));
    }
  }
}

void Player::Stop() {
  std::uint64_t fade_taken = 0;
  {
    const std::lock_guard lock(mutex_);
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    Release(next_);
    next_ = {};
    Release(current_);
    if (current_.clip != nullptr && fade_left_ == 0) fade_left_ = fade_frames_;
    handed_back_ = false;
    fade_taken = frames_rendered_.load(std::memory_order_relaxed) + std::uint64_t(fade_left_);
    SDL_UnlockAudioDevice(device_);
    released_ticket_ = last_ticket_;
    SDL_SemPost(released_signal_.get());
  }
  const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
  while (frames_rendered_.load(std::memory_order_acquire) < fade_taken &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::uint64_t Player::Request(std::shared_ptr<const Clip> clip, bool sync) {
  const std::lock_guard lock(mutex_);
  if (!OpenLocked()) return 0;
  last_sound_frame_ = frames_rendered_.load();  // not idle from now on
  const Voice voice{.clip = clip.get(), .position = 0, .ticket = sync ? ++last_ticket_ : 0};
  held_.push_back(std::move(clip));
  std::vector<std::shared_ptr<const Clip>> unreachable;
  unreachable.reserve(held_.size());

  SDL_LockAudioDevice(device_);
  if (current_.clip == nullptr) {
    current_ = voice;
  } else {
    Release(next_);
    next_ = voice;
    // The tail of a finished sync sound is not cut: the new sound follows it.
    if (!handed_back_ && fade_left_ == 0) fade_left_ = fade_frames_;
  }
  for (auto &held : held_) {
    if (held.get() != current_.clip && held.get() != next_.clip)
      unreachable.push_back(std::move(held));
  }
  SDL_UnlockAudioDevice(device_);

  std::erase(held_, nullptr);
  return voice.ticket;
}

void Player::Callback(void *self, std::uint8_t *stream, int bytes) {
  static_cast<Player *>(self)->Fill(reinterpret_cast<float *>(stream), bytes / int(sizeof(float)));
}

void Player::Fill(float *out, int frames) {
  const std::uint64_t first_frame = frames_rendered_.load(std::memory_order_relaxed);
  const bool sounding = current_.clip != nullptr;
  int done = 0;
  while (done < frames) {
    if (current_.clip == nullptr) {
      std::fill(out + done, out + frames, 0.0f);
      break;
    }
    const Clip &clip = *current_.clip;
    if (current_.position == 0) {
      last_start_frame_.store(first_frame + done, std::memory_order_release);
      clips_started_.fetch_add(1, std::memory_order_release);
    }
    const bool fading = fade_left_ > 0;
    int count = int(std::min<std::size_t>(frames - done, clip.size() - current_.position));
    if (fading) {
      count = std::min(count, fade_left_);
      for (int i = 0; i < count; ++i) {
        out[done + i] = clip[current_.position + i] * float(fade_left_ - i) / float(fade_frames_);
      }
      fade_left_ -= count;
    } else {
      std::copy_n(clip.begin() + std::ptrdiff_t(current_.position), count, out + done);
    }
    done += count;
    current_.position += count;
    if ((fading && fade_left_ == 0) || current_.position == clip.size()) Advance();
  }
  frames_rendered_.store(first_frame + frames, std::memory_order_release);
  if (sounding) last_sound_frame_.store(first_frame + frames, std::memory_order_release);

  if (current_.ticket != 0 && current_.clip->size() - current_.position <= lead_frames_) {
    Release(current_);
    handed_back_ = true;
  }
}

void Player::Advance() {
  Release(current_);
  current_ = next_;
  next_ = {};
  fade_left_ = 0;
  handed_back_ = false;
}

void Player::Release(Voice &voice) {
  if (voice.ticket == 0) return;
  released_ticket_.store(voice.ticket, std::memory_order_release);
  voice.ticket = 0;
  SDL_SemPost(released_signal_.get());
}

}  // namespace sound
