#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/sound/sound.h"

namespace sound {

// The one voice, frame by frame: the sound playing, what is queued behind it, the fade of a cut,
// and the tickets of the callers waiting for their sound. It knows no device and no clock: the
// device's callback calls Fill, and the other calls reach it under the device's lock. It never
// allocates, frees or waits.
//
// A synchronous sound hands its caller back a lead before its end, so that the next request can
// follow its last frame without a gap; such a sound has ended as far as requests are concerned,
// and is never cut. Short sounds may leave several of these queued, up to a few.
class Mixer {
 public:
  // `fade_frames`: the length of a cut's fade-out. `lead_frames`: how long before the end of
  // everything queued a synchronous sound hands its caller back.
  void Reset(int fade_frames, std::size_t lead_frames);

  // Plays `clip`, which must stay alive while Reaches says so. The sound still playing, unless
  // handed back, fades out first; one still waiting to start is dropped. Returns the ticket a
  // synchronous caller waits for, 0 when `sync` is false.
  std::uint64_t Play(const Clip &clip, bool sync);
  // What plays fades out, nothing follows it, and every waiting caller is released.
  void Stop();
  // As Stop, from anywhere, a signal handler included: the next Fill stops.
  void RequestStop() { stop_requested_.store(true, std::memory_order_relaxed); }
  // Silence at once, every waiting caller released: the device has gone.
  void Clear();

  void Fill(float *out, int frames);

  bool Sounding() const { return count_ > 0; }
  bool Reaches(const Clip *clip) const;
  // Every caller holding this ticket or a lower one may go on. Read without the lock.
  std::uint64_t released_ticket() const { return released_ticket_.load(std::memory_order_acquire); }

 private:
  static constexpr std::size_t kQueueLength = 8;

  struct Voice {
    const Clip *clip = nullptr;
    std::size_t position = 0;
    std::uint64_t ticket = 0;  // nonzero while a synchronous caller waits for this voice
    bool handed_back = false;  // synchronous, and its caller has gone on
  };

  Voice &Last() { return queue_[count_ - 1]; }
  void PopFront();
  void Release(Voice &voice);
  void HandBack();

  int fade_frames_ = 0;
  std::size_t lead_frames_ = 0;
  std::uint64_t last_ticket_ = 0;
  std::array<Voice, kQueueLength> queue_{};  // the first plays
  std::size_t count_ = 0;
  int fade_left_ = 0;  // frames of the first voice's fade-out still to play
  std::atomic<bool> stop_requested_{false};
  std::atomic<std::uint64_t> released_ticket_{0};
};

}  // namespace sound
