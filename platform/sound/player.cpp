#include "platform/sound/player.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>

namespace sound {
namespace {

// A sync caller gets its sound back this long before the end, which leaves it time, even on a
// loaded machine, to queue the next sound before the device needs it.
constexpr int kLeadBuffers = 2;
constexpr auto kDeviceGrace = std::chrono::seconds(1);
// How long a synchronous wait lets the wait hook wait at a time: well within the lead, so that
// the next sound is still queued in time.
constexpr auto kWaitSlice = std::chrono::milliseconds(5);
// After a fade-out the sound server still holds what the device took: this much silence is
// played behind it before the device closes, so that closing cuts nothing.
constexpr int kDrainBuffers = 3;
constexpr long kDrainPollNanoseconds = 5'000'000;
constexpr int kDrainPolls = 100;

std::atomic<Player *> signalled_player{nullptr};

void FadeOutAndEnd(int signal) {
  if (Player *player = signalled_player.load()) player->FadeOutFromSignal();
  std::raise(signal);  // delivered on return, to the default action: the status names it
}

// SIGINT and SIGTERM end the program as they always did, once what plays has faded out.
void FadeOutOnSignals(Player *player) {
  if (signalled_player.exchange(player) != nullptr) return;
  for (const int signal : {SIGINT, SIGTERM}) {
    struct sigaction action {};
    if (sigaction(signal, nullptr, &action) != 0 || action.sa_handler != SIG_DFL) continue;
    action.sa_handler = &FadeOutAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace

void Player::SemaphoreDeleter::operator()(SDL_semaphore *semaphore) const {
  SDL_DestroySemaphore(semaphore);
}

Player::~Player() {
  Player *self = this;
  signalled_player.compare_exchange_strong(self, nullptr);
  Stop();
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_closer_.notify_all();
  if (closer_.joinable()) closer_.join();
  QuitAudio();
}

void Player::Stop() {
  const std::lock_guard lock(mutex_);
  if (device_ == 0 || SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_PLAYING) return;
  SDL_LockAudioDevice(device_);
  mixer_.Stop();
  SDL_UnlockAudioDevice(device_);
  SDL_SemPost(released_signal_.get());  // a waiting caller goes on
  WaitForTheFade();
}

void Player::FadeOutFromSignal() {
  if (!open_.load()) return;
  mixer_.RequestStop();
  WaitForTheFade();
}

// Only calls that are safe in a signal handler: it runs in one.
void Player::WaitForTheFade() {
  const std::uint64_t drain = std::uint64_t(kDrainBuffers) * std::uint64_t(buffer_frames_);
  for (int i = 0; i < kDrainPolls && open_.load(); ++i) {
    if (frames_played_.load() >= last_sound_frame_.load() + drain) return;
    const timespec poll{0, kDrainPollNanoseconds};
    nanosleep(&poll, nullptr);
  }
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
  mixer_.Reset(fade_frames_, lead_frames_);
  last_released_ = mixer_.released_ticket();
  frames_played_ = 0;
  last_sound_frame_ = 0;
  open_ = true;
  FadeOutOnSignals(this);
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
    if (!stopping_ && device_ != 0 && frames_played_ - last_sound_frame_ >= idle_frames)
      CloseLocked();
  }
}

void Player::CloseLocked() {
  open_ = false;
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  mixer_.Clear();  // nothing is left to wait for
  held_.clear();
  if (released_signal_) SDL_SemPost(released_signal_.get());
}

bool Player::PlayAsync(std::shared_ptr<const Clip> clip) {
  return Request(std::move(clip), false).has_value();
}

bool Player::PlaySync(std::shared_ptr<const Clip> clip) {
  const std::size_t frames = clip->size();
  const std::optional<std::uint64_t> requested = Request(std::move(clip), true);
  if (!requested) return false;
  const std::uint64_t ticket = *requested;
  const std::size_t longest = frames + lead_frames_ + std::size_t(fade_frames_);
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(longest * 1000 / rate_) + kDeviceGrace;
  while (mixer_.released_ticket() < ticket) {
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
  return true;
}

std::optional<std::uint64_t> Player::Request(std::shared_ptr<const Clip> clip, bool sync) {
  const std::lock_guard lock(mutex_);
  if (!OpenLocked()) return std::nullopt;
  last_sound_frame_ = frames_played_.load();             // not idle from now on
  std::vector<std::shared_ptr<const Clip>> unreachable;  // freed here, after the device lock
  unreachable.reserve(held_.size());

  SDL_LockAudioDevice(device_);
  const std::uint64_t ticket = mixer_.Play(*clip, sync);
  held_.push_back(std::move(clip));
  for (auto &held : held_) {
    if (!mixer_.Reaches(held.get())) unreachable.push_back(std::move(held));
  }
  SDL_UnlockAudioDevice(device_);
  // Opened paused, a device starts with its first sound, not with silence queued before it.
  SDL_PauseAudioDevice(device_, 0);

  std::erase(held_, nullptr);
  return ticket;
}

void Player::Callback(void *self, std::uint8_t *stream, int bytes) {
  auto &player = *static_cast<Player *>(self);
  const int frames = bytes / int(sizeof(float));
  const bool sounding = player.mixer_.Sounding();
  player.mixer_.Fill(reinterpret_cast<float *>(stream), frames);
  const std::uint64_t played = player.frames_played_.load(std::memory_order_relaxed) + frames;
  player.frames_played_.store(played, std::memory_order_release);
  if (sounding) player.last_sound_frame_.store(played, std::memory_order_release);
  if (const std::uint64_t released = player.mixer_.released_ticket();
      released != player.last_released_) {
    player.last_released_ = released;
    SDL_SemPost(player.released_signal_.get());
  }
}

}  // namespace sound
