#include "platform/sound/sdl_output.h"

#include <SDL.h>

#include <cassert>

namespace sound {
namespace {

// SDL's buffers are refilled by its own thread: what the server holds beyond them is played out
// before the device closes.
constexpr int kDrainBuffers = 3;

class SdlOutput final : public Output {
 public:
  SdlOutput(Stage &stage, int rate, int buffer_frames) : stage_(stage) {
    // Otherwise SDL takes SIGINT and SIGTERM for itself and the program cannot be stopped.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    initialised_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = Uint16(buffer_frames);
    wanted.callback = &SdlOutput::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    rate_ = obtained.freq;
    buffer_frames_ = obtained.samples;
  }
  ~SdlOutput() override {
    Rest();
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  SdlOutput(const SdlOutput &) = delete;
  SdlOutput &operator=(const SdlOutput &) = delete;

  bool Opened() const { return device_ != 0; }

  int rate() const override { return rate_; }
  Frame drain_frames() const override { return Frame(kDrainBuffers) * buffer_frames_; }

  void Lock() override {
    if (device_ != 0) SDL_LockAudioDevice(device_);
    lock_.Took();
  }
  void Unlock() override {
    lock_.Leaving();
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
  }
  bool Working() override {
    assert(lock_.Here());
    return device_ != 0 && SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_STOPPED;
  }
  Frame Changeable() override {
    assert(lock_.Here());
    return position_;
  }
  // Opened paused, a device starts with its first sound, not with silence queued before it.
  void Changed(Frame) override {
    assert(lock_.Here());
    SDL_PauseAudioDevice(device_, 0);
  }
  bool Resting() override {
    assert(lock_.Here());
    return device_ == 0;
  }
  void Rest() override {
    assert(!lock_.Here());
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
  }

 private:
  static void Callback(void *self, Uint8 *stream, int bytes) {
    auto &output = *static_cast<SdlOutput *>(self);
    Mixer &mixer = output.stage_.mixer;
    if (mixer.TakeStopRequest()) mixer.Stop(output.position_);
    const int frames = bytes / int(sizeof(float));
    mixer.Render(output.position_, reinterpret_cast<float *>(stream), frames);
    output.position_ += frames;
    output.stage_.Heard(output.position_);
  }

  Stage &stage_;
  bool initialised_ = false;
  SDL_AudioDeviceID device_ = 0;
  LockHolder lock_;
  int rate_ = 0;
  int buffer_frames_ = 0;
  Frame position_ = 0;  // the callback's own, or under the device lock
};

}  // namespace

std::unique_ptr<Output> OpenSdlOutput(Stage &stage, int rate, int buffer_frames) {
  auto output = std::make_unique<SdlOutput>(stage, rate, buffer_frames);
  if (!output->Opened()) return nullptr;
  return output;
}

}  // namespace sound
