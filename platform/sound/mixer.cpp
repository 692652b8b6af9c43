/*
 * Keeps a short queue of clips placed on the output's frame timeline and mixes any stretch of it
 * on demand. Play and Stop edit the queue from a given frame and note the earliest frame they
 * altered; Render only reads it, so a stretch can be rendered again after an edit. Advance removes
 * what has been heard and lets synchronous callers go on by raising one released ticket number.
 */
#include "platform/sound/mixer.h"

#include <algorithm>
#include <cassert>

namespace sound {

void Mixer::Reset(int fade_frames, Frame lead_frames) {
  Clear();
  fade_frames_ = fade_frames;
  lead_frames_ = lead_frames;
}

std::uint64_t Mixer::Play(const Clip &clip, PlayMode mode, Frame at) {
  changed_from_ = kNever;
  DropFrom(at, true);
  Frame start = at;
  if (count_ > 0 && queue_[count_ - 1].end > at) {
    // With a 480-frame fade, a clip cut at 1000 ends at 1480 and the new one starts there; behind
    // a handed-back clip ending at 1300, it starts at 1300.
    Voice &last = queue_[count_ - 1];
    if (!last.handed_back) Cut(last, at);
    start = last.end;  // after its fade, or behind a sound handed back
  }
  // Advance hands a caller back only while the queue has room for the request it makes next.
  assert(count_ < kQueueLength);
  if (count_ == kQueueLength) Erase(0);
  const Voice voice{.clip = &clip,
                    .start = start,
                    .end = start + Frame(clip.size()),
                    .ticket = mode == PlayMode::Sync ? ++last_ticket_ : 0};
  queue_[count_++] = voice;
  changed_from_ = std::min(changed_from_, start);
  return voice.ticket;
}

void Mixer::Stop(Frame at) {
  changed_from_ = at;
  // Released before the cut, since the fading voice stays queued and its caller would otherwise
  // wait on.
  for (std::size_t i = 0; i < count_; ++i) Release(queue_[i]);
  DropFrom(at, false);
  if (count_ > 0 && queue_[count_ - 1].end > at) Cut(queue_[count_ - 1], at);
}

void Mixer::Clear() {
  count_ = 0;
  stop_requested_.store(false, std::memory_order_relaxed);
  // Tickets keep rising across resets, so this frees every caller so far and none to come.
  released_ticket_.store(last_ticket_, std::memory_order_release);
}

bool Mixer::Reaches(const Clip *clip) const {
  return std::any_of(queue_.begin(), queue_.begin() + std::ptrdiff_t(count_),
                     [clip](const Voice &voice) { return voice.clip == clip; });
}

void Mixer::Render(Frame from, float *out, int frames) const {
  std::fill(out, out + frames, 0.0f);
  const Frame to = from + frames;
  for (std::size_t i = 0; i < count_; ++i) {
    const Voice &voice = queue_[i];
    const Frame fade_from = std::min(voice.fade_from, voice.end);
    for (Frame f = std::max(from, voice.start); f < std::min(to, fade_from); ++f) {
      out[f - from] = (*voice.clip)[std::size_t(f - voice.start)];
    }
    // The first faded frame keeps its full gain, the last is 1/fade of it.
    for (Frame f = std::max(from, fade_from); f < std::min(to, voice.end); ++f) {
      // With a fade of 4 frames from 1000, frames 1000 to 1003 get gains 1, 0.75, 0.5 and 0.25.
      const float gain = float(voice.fade_from + fade_frames_ - f) / float(fade_frames_);
      out[f - from] = (*voice.clip)[std::size_t(f - voice.start)] * gain;
    }
  }
}

void Mixer::Advance(Frame played) {
  while (count_ > 0 && queue_[0].end <= played) Erase(0);
  for (std::size_t i = 0; i < count_ && count_ < kQueueLength; ++i) {
    Voice &voice = queue_[i];
    // Voices end in queue order, so no later one is due either. With a lead of 2048, a sound
    // ending at 10000 is handed back once 7952 is reached.
    if (voice.end - lead_frames_ > played) break;
    if (voice.ticket != 0) {
      Release(voice);
      voice.handed_back = true;
    }
  }
}

void Mixer::Cut(Voice &voice, Frame at) {
  if (voice.fade_from <= at) return;  // already fading
  voice.fade_from = std::max(at, voice.start);
  changed_from_ = std::min(changed_from_, voice.fade_from);
  voice.end = std::min(voice.end, voice.fade_from + fade_frames_);
}

void Mixer::DropFrom(Frame at, bool keep_handed_back) {
  // Backwards, because Erase shifts the later voices down.
  for (std::size_t i = count_; i-- > 0;) {
    Voice &voice = queue_[i];
    if (voice.start < at || (keep_handed_back && voice.handed_back)) continue;
    changed_from_ = std::min(changed_from_, voice.start);
    Erase(i);
  }
}

void Mixer::Erase(std::size_t index) {
  assert(index < count_);
  Release(queue_[index]);
  std::move(queue_.begin() + std::ptrdiff_t(index) + 1, queue_.begin() + std::ptrdiff_t(count_),
            queue_.begin() + std::ptrdiff_t(index));
  --count_;
}

void Mixer::Release(Voice &voice) {
  if (voice.ticket == 0) return;
  released_ticket_.store(std::max(voice.ticket, released_ticket()), std::memory_order_release);
  voice.ticket = 0;
}

}  // namespace sound
