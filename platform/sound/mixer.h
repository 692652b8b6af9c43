#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/sound/sound.h"

namespace sound {

// A position in the output stream, in frames from its start.
using Frame = std::int64_t;

// The one voice as a timeline: each sound placed at the frame it starts, the fade of a cut, and
// the tickets of the callers waiting for their sound. It knows no device and no clock. An output
// renders any stretch of it, again if it must: a stream written ahead is rewritten from the first
// frame a change reaches. The output tells it how far the stream has been heard. It never
// allocates, frees or waits.
//
// A synchronous sound hands its caller back a lead before its end, so that the next request can
// follow its last frame without a gap; such a sound has ended as far as requests are concerned,
// and is never cut. Short sounds may leave several of these queued, up to a few.
class Mixer {
 public:
  // `fade_frames`: the length of a cut's fade-out. `lead_frames`: how long before its end a
  // synchronous sound hands its caller back.
  void Reset(int fade_frames, Frame lead_frames);

  // Plays `clip`, which must stay alive while Reaches says so, from frame `at`, the first the
  // output can still change, or right behind a sound handed back. What sounds at `at`, unless
  // handed back, fades out first; what would start later is dropped. Returns the ticket a
  // synchronous caller waits for, 0 for an asynchronous one.
  std::uint64_t Play(const Clip &clip, PlayMode mode, Frame at);
  // What sounds at `at` fades out, nothing follows it, and every waiting caller is released.
  void Stop(Frame at);
  // Asks for a Stop from anywhere, a signal handler included; the output makes it.
  void RequestStop() { stop_requested_.store(true, std::memory_order_relaxed); }
  [[nodiscard]] bool TakeStopRequest() {
    return stop_requested_.exchange(false, std::memory_order_relaxed);
  }
  // Silence at once, every waiting caller released: the output has gone.
  void Clear();

  // Frames [from, from + frames) of the timeline.
  void Render(Frame from, float *out, int frames) const;
  // The stream has been heard up to `played`: callers whose sound ends within the lead go on,
  // and what has ended is forgotten.
  void Advance(Frame played);

  // The first frame the latest Play or Stop changed: what an output written ahead rewrites from.
  // A sound queued behind one handed back changes nothing before its own start.
  Frame changed_from() const { return changed_from_; }

  // Whether anything is still to be heard, and the frame after the last sound.
  bool Sounding() const { return count_ > 0; }
  Frame End() const { return count_ > 0 ? queue_[count_ - 1].end : 0; }
  bool Reaches(const Clip *clip) const;
  // Every caller holding this ticket or a lower one may go on. Read without the lock.
  std::uint64_t released_ticket() const { return released_ticket_.load(std::memory_order_acquire); }

 private:
  static constexpr std::size_t kQueueLength = 8;
  static constexpr Frame kNever = INT64_MAX;

  struct Voice {
    const Clip *clip = nullptr;
    Frame start = 0;
    Frame end = 0;             // the clip's end, or its fade's
    Frame fade_from = kNever;  // where a cut's fade-out begins
    std::uint64_t ticket = 0;  // nonzero while a synchronous caller waits for this voice
    bool handed_back = false;  // synchronous, and its caller has gone on
  };

  void Cut(Voice &voice, Frame at);
  // Drops the voices that start at `at` or later, but for those handed back when
  // `keep_handed_back`.
  void DropFrom(Frame at, bool keep_handed_back);
  void Erase(std::size_t index);
  void Release(Voice &voice);

  int fade_frames_ = 0;
  Frame lead_frames_ = 0;
  std::uint64_t last_ticket_ = 0;
  std::array<Voice, kQueueLength> queue_{};  // in the order they play, none overlapping
  std::size_t count_ = 0;
  Frame changed_from_ = 0;
  std::atomic<bool> stop_requested_{false};
  std::atomic<std::uint64_t> released_ticket_{0};
};

}  // namespace sound
