#include "platform/sound/mixer.h"

#include <algorithm>

namespace sound {

void Mixer::Reset(int fade_frames, std::size_t lead_frames) {
  Clear();
  fade_frames_ = fade_frames;
  lead_frames_ = lead_frames;
}

std::uint64_t Mixer::Play(const Clip &clip, bool sync) {
  if (count_ > 0 && !Last().handed_back) {
    if (count_ == 1) {
      if (fade_left_ == 0) fade_left_ = fade_frames_;  // it plays: cut it, and follow its fade
    } else {
      Release(Last());  // it waits to start: it never will
      --count_;
    }
  }
  if (count_ == kQueueLength) PopFront();  // cannot happen: HandBack leaves room
  const Voice voice{.clip = &clip, .ticket = sync ? ++last_ticket_ : 0};
  queue_[count_++] = voice;
  return voice.ticket;
}

void Mixer::Stop() {
  for (std::size_t i = 0; i < count_; ++i) Release(queue_[i]);
  count_ = std::min<std::size_t>(count_, 1);
  if (count_ == 1 && fade_left_ == 0) fade_left_ = fade_frames_;
}

void Mixer::Clear() {
  count_ = 0;
  fade_left_ = 0;
  stop_requested_.store(false, std::memory_order_relaxed);
  released_ticket_.store(last_ticket_, std::memory_order_release);
}

bool Mixer::Reaches(const Clip *clip) const {
  return std::any_of(queue_.begin(), queue_.begin() + std::ptrdiff_t(count_),
                     [clip](const Voice &voice) { return voice.clip == clip; });
}

void Mixer::Fill(float *out, int frames) {
  if (stop_requested_.exchange(false, std::memory_order_relaxed)) Stop();
  int done = 0;
  while (done < frames) {
    if (count_ == 0) {
      std::fill(out + done, out + frames, 0.0f);
      break;
    }
    Voice &voice = queue_[0];
    const Clip &clip = *voice.clip;
    const bool fading = fade_left_ > 0;
    int count = int(std::min<std::size_t>(frames - done, clip.size() - voice.position));
    if (fading) {
      count = std::min(count, fade_left_);
      for (int i = 0; i < count; ++i) {
        const float gain = float(fade_left_ - i) / float(fade_frames_);
        out[done + i] = clip[voice.position + i] * gain;
      }
      fade_left_ -= count;
    } else {
      std::copy_n(clip.begin() + std::ptrdiff_t(voice.position), count, out + done);
    }
    done += count;
    voice.position += count;
    if ((fading && fade_left_ == 0) || voice.position == clip.size()) PopFront();
  }
  HandBack();
}

// Releases each synchronous caller whose sound ends within the lead, counting everything queued
// before it, while the queue has room for the request that caller will make next.
void Mixer::HandBack() {
  std::size_t ahead = 0;
  for (std::size_t i = 0; i < count_ && count_ < kQueueLength; ++i) {
    Voice &voice = queue_[i];
    ahead += voice.clip->size() - voice.position;
    if (ahead > lead_frames_) break;
    if (voice.ticket != 0) {
      Release(voice);
      voice.handed_back = true;
    }
  }
}

void Mixer::PopFront() {
  Release(queue_[0]);
  std::move(queue_.begin() + 1, queue_.begin() + std::ptrdiff_t(count_), queue_.begin());
  --count_;
  fade_left_ = 0;
}

void Mixer::Release(Voice &voice) {
  if (voice.ticket == 0) return;
  released_ticket_.store(std::max(voice.ticket, released_ticket()), std::memory_order_release);
  voice.ticket = 0;
}

}  // namespace sound
