#include "platform/sound/sound_call.h"

#include <atomic>
#include <csignal>

#include "platform/sound/named_sound.h"
#include "platform/sound/sync_wait.h"

namespace {

std::atomic<sound::Player *> signalled_player{nullptr};

// The program's one player; a signal handler reaches it only while it lives.
struct ProgramPlayer {
  ~ProgramPlayer() { signalled_player = nullptr; }
  sound::Player player;
};

sound::Player &ThePlayer() {
  static ProgramPlayer program;
  return program.player;
}

void FadeOutAndEnd(int signal) {
  if (sound::Player *player = signalled_player.load()) player->FadeOutFromSignal();
  std::raise(signal);  // delivered on return, to the default action: the status names it
}

bool playing_ended = false;
bool sequence_stopped = false;

}  // namespace

bool sndPlaySoundA(const char *name, unsigned flags) {
  if (playing_ended || sequence_stopped) return false;
  if (name == nullptr) {
    ThePlayer().Stop();
    return true;
  }
  return sound::PlayNamedSound(ThePlayer(), name,
                               flags & SND_ASYNC ? sound::PlayMode::Async : sound::PlayMode::Sync);
}

namespace sound {

void SetSyncWaitHook(std::function<void(std::chrono::milliseconds longest)> hook) {
  ThePlayer().SetWaitHook(std::move(hook));
}

void FadeOutOnSignals() {
  signalled_player = &ThePlayer();
  for (const int signal : {SIGINT, SIGTERM}) {
    struct sigaction action {};
    if (sigaction(signal, nullptr, &action) != 0 || action.sa_handler != SIG_DFL) continue;
    action.sa_handler = &FadeOutAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

void PrepareOutput() {
  ThePlayer().Prepare();
}

void StopHeldSequence() {
  sequence_stopped = true;
  ThePlayer().Stop();
}

void ResumeAfterStop() {
  sequence_stopped = false;
}

void EndPlaying() {
  playing_ended = true;
  ThePlayer().Stop();
}

}  // namespace sound
