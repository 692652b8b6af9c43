/*
 * Routes sound requests to the program's player, built at first use, or to a replacement service,
 * and refuses them while either of two flags is set. On SIGINT or SIGTERM, a handler fades the
 * player out before the signal ends the program.
 */
#include "platform/sound/sound_call.h"

#include <atomic>
#include <csignal>

#include "platform/sound/named_sound.h"
#include "platform/sound/sound_service.h"
#include "platform/sound/life_cycle.h"

namespace {

std::atomic<sound::Player *> signalled_player{nullptr};

// The program's one player; a signal handler reaches it only while it lives.
struct ProgramPlayer {
  // Runs before the members are destroyed, so the handler finds null by then.
  ~ProgramPlayer() { signalled_player = nullptr; }
  sound::Player player;
  sound::NamedSoundService service{player};
};

ProgramPlayer &TheProgramPlayer() {
  static ProgramPlayer program;
  return program;
}

sound::SoundService *replacement = nullptr;

sound::SoundService &Service() {
  return replacement != nullptr ? *replacement : TheProgramPlayer().service;
}

void FadeOutAndEnd(int signal) {
  if (sound::Player *player = signalled_player.load()) player->FadeOutFromSignal();
  std::raise(signal);  // delivered on return, to the default action: the status names it
}

// Cleared only by UseSoundService, whereas ResumeAfterStop clears the other flag too.
bool playing_ended = false;
bool sequence_stopped = false;

}  // namespace

bool sndPlaySoundA(const char *name, unsigned flags) {
  return sound::PlaySoundAtPitch(name, flags, 1.0);
}

namespace sound {

bool PlaySoundAtPitch(const char *name, unsigned flags, double pitch_ratio) {
  // A null name is refused here as well.
  if (playing_ended || sequence_stopped) return false;
  if (name == nullptr) {
    Service().Stop();
    return true;
  }
  return Service().Play(name, flags & SND_ASYNC ? PlayMode::Async : PlayMode::Sync, pitch_ratio);
}

void UseSoundService(SoundService *service) {
  replacement = service;
  playing_ended = false;
  sequence_stopped = false;
}

void SetSyncWaitHook(std::function<void(std::chrono::milliseconds longest)> hook) {
  Service().SetWaitHook(std::move(hook));
}

void FadeOutOnSignals() {
  // Builds the player now, leaving the handler only a pointer to load.
  signalled_player = &TheProgramPlayer().player;
  for (const int signal : {SIGINT, SIGTERM}) {
    struct sigaction action {};
    // A signal already ignored or handled keeps its disposition.
    if (sigaction(signal, nullptr, &action) != 0 || action.sa_handler != SIG_DFL) continue;
    action.sa_handler = &FadeOutAndEnd;
    // Restores the default action as the handler is entered, so its raise does not run it again.
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

void PrepareOutput() {
  TheProgramPlayer().player.Prepare();
}

void StopHeldSequence() {
  // Set before the stop, so a synchronous caller released by it finds its next request refused.
  sequence_stopped = true;
  Service().Stop();
}

void ResumeAfterStop() {
  sequence_stopped = false;
}

void EndPlaying() {
  playing_ended = true;
  Service().Stop();
}

}  // namespace sound
