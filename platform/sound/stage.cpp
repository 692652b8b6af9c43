/*
 * Records how far the output has been heard and wakes waiting callers through a semaphore. Heard
 * advances the mixer, and Notify posts when the mixer's released ticket has changed.
 */
#include "platform/sound/stage.h"

#include <cerrno>
#include <ctime>

namespace sound {

Stage::Stage() {
  sem_init(&released_, 0, 0);
}

Stage::~Stage() {
  sem_destroy(&released_);
}

void Stage::Reset(int fade_frames, Frame lead_frames) {
  mixer.Reset(fade_frames, lead_frames);
  last_released_ = mixer.released_ticket();
  played_ = 0;
  last_sound_ = 0;
}

void Stage::Heard(Frame played) {
  // Read before Advance, so that a sound ending within this stretch still moves last_sound_.
  const bool sounding = mixer.Sounding();
  mixer.Advance(played);
  played_.store(played, std::memory_order_release);
  if (sounding) last_sound_.store(played, std::memory_order_release);
  Notify();
}

void Stage::Lost() {
  mixer.Clear();
  Notify();
}

void Stage::Notify() {
  if (const std::uint64_t released = mixer.released_ticket(); released != last_released_) {
    last_released_ = released;
    sem_post(&released_);
  }
}

void Stage::WaitForRelease(std::chrono::milliseconds longest) {
  timespec deadline{};
  clock_gettime(CLOCK_REALTIME, &deadline);
  // Whole seconds are carried over, as sem_timedwait rejects a tv_nsec of 1'000'000'000 or more:
  // 900 ms past the second plus 250 ms gives one more second and 150 ms.
  const long long nanoseconds = deadline.tv_nsec + longest.count() * 1'000'000LL;
  deadline.tv_sec += time_t(nanoseconds / 1'000'000'000);
  deadline.tv_nsec = long(nanoseconds % 1'000'000'000);
  // The deadline is absolute, so going on after a signal does not lengthen the wait.
  while (sem_timedwait(&released_, &deadline) != 0 && errno == EINTR) {
  }
}

void Stage::ForgetReleases() {
  while (sem_trywait(&released_) == 0) {
  }
}

}  // namespace sound
