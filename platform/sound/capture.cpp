// Every step runs on the client library's loop thread, driven by the server's answers: nothing
// here waits, so that a server that stops answering holds no thread but the loop's own.

#include "platform/sound/capture.h"

#include <cstdint>
#include <string>

#include "platform/sound/pulse_client.h"

namespace sound {
namespace {

constexpr const char *kStreamName = "\u00c9coute de la guitare";
constexpr int kRetryMilliseconds = 1000;
// What the server gathers before it hands it over: a tuner needs no quicker, and each hand-over
// wakes the program.
constexpr int kFragmentMilliseconds = 25;

}  // namespace

class Capture::Impl {
 public:
  explicit Impl(Handlers handlers) : handlers_(std::move(handlers)) {
    loop_ = StartClientLoop();
    if (loop_ == nullptr) {
      failures_.Failed(PA_ERR_INTERNAL);
      Report(InputState::NoInput);
      return;
    }
    pa_threaded_mainloop_lock(loop_);
    Connect();
    pa_threaded_mainloop_unlock(loop_);
  }

  ~Impl() {
    if (loop_ == nullptr) return;
    pa_threaded_mainloop_lock(loop_);
    CloseStream();
    Disconnect();
    if (retry_ != nullptr) pa_threaded_mainloop_get_api(loop_)->time_free(retry_);
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
  }

 private:
  void Report(InputState state, int rate = 0) {
    if (state == state_ && rate == rate_) return;
    state_ = state;
    rate_ = rate;
    handlers_.state(state, rate);
  }

  void Connect() {
    context_ = NewClientContext(loop_);
    if (context_ == nullptr) return ContextFailed();
    pa_context_set_state_callback(
        context_, [](pa_context *, void *self) { static_cast<Impl *>(self)->OnContextState(); },
        this);
    // A server that refuses at once may have failed the context through its callback already.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) != 0 &&
        context_ != nullptr) {
      ContextFailed();
    }
  }

  void Disconnect() {
    if (context_ == nullptr) return;
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }

  void OnContextState() {
    const pa_context_state_t state = pa_context_get_state(context_);
    if (state == PA_CONTEXT_READY) {
      failures_.Worked();
      return LookForInput();
    }
    // The server went away, or there is none.
    if (!PA_CONTEXT_IS_GOOD(state)) ContextFailed();
  }

  void ContextFailed() {
    failures_.Failed(context_);
    CloseStream();
    Disconnect();
    LoseInput();
  }

  void StreamFailed() {
    failures_.Failed(context_);
    CloseStream();
    LoseInput();
  }

  // What listened is lost; what did not stays without input. Looked for again in a second.
  void LoseInput() {
    Report(state_ == InputState::Listening ? InputState::Lost : state_);
    RetryLater();
  }

  // Asks the server for its default input, then whether it is a microphone.
  void LookForInput() {
    if (pa_context_get_state(context_) != PA_CONTEXT_READY) return RetryLater();
    Unref(pa_context_get_server_info(
        context_,
        [](pa_context *context, const pa_server_info *info, void *self) {
          auto &impl = *static_cast<Impl *>(self);
          if (info == nullptr || info->default_source_name == nullptr) {
            return impl.NoInput();
          }
          Unref(pa_context_get_source_info_by_name(context, info->default_source_name,
                                                   &Impl::OnSourceInfo, self));
        },
        this));
  }

  static void OnSourceInfo(pa_context *, const pa_source_info *info, int end, void *self) {
    auto &impl = *static_cast<Impl *>(self);
    if (end != 0) {
      if (!impl.source_found_) impl.NoInput();
      impl.source_found_ = false;
      return;
    }
    impl.source_found_ = true;
    if (info->monitor_of_sink != PA_INVALID_INDEX) return impl.NoInput();
    impl.OpenStream(info->name, int(info->sample_spec.rate));
  }

  void NoInput() {
    Report(state_ == InputState::Lost ? InputState::Lost : InputState::NoInput);
    RetryLater();
  }

  void OpenStream(const char *source, int rate) {
    const pa_sample_spec spec{
        .format = PA_SAMPLE_FLOAT32NE, .rate = std::uint32_t(rate), .channels = 1};
    stream_ = pa_stream_new(context_, kStreamName, &spec, nullptr);
    if (stream_ == nullptr) return StreamFailed();
    pa_stream_set_state_callback(
        stream_, [](pa_stream *, void *self) { static_cast<Impl *>(self)->OnStreamState(); }, this);
    pa_stream_set_read_callback(
        stream_, [](pa_stream *, std::size_t, void *self) { static_cast<Impl *>(self)->Read(); },
        this);
    const pa_buffer_attr attributes{.maxlength = std::uint32_t(-1),
                                    .tlength = std::uint32_t(-1),
                                    .prebuf = std::uint32_t(-1),
                                    .minreq = std::uint32_t(-1),
                                    .fragsize = std::uint32_t(pa_usec_to_bytes(
                                        pa_usec_t(kFragmentMilliseconds) * 1000, &spec))};
    // Not moved elsewhere should the microphone go: another input may be an output's monitor.
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(stream_, source, &attributes, flags) != 0) return StreamFailed();
    opening_rate_ = rate;
  }

  void CloseStream() {
    if (stream_ == nullptr) return;
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
  }

  void OnStreamState() {
    const pa_stream_state_t state = pa_stream_get_state(stream_);
    if (state == PA_STREAM_READY) {
      failures_.Worked();
      return Report(InputState::Listening, opening_rate_);
    }
    if (!PA_STREAM_IS_GOOD(state)) StreamFailed();
  }

  void Read() {
    const void *data = nullptr;
    std::size_t bytes = 0;
    while (pa_stream_readable_size(stream_) > 0 && pa_stream_peek(stream_, &data, &bytes) == 0 &&
           bytes > 0) {
      // A hole in the recording comes as no data: nothing to hear there.
      if (data != nullptr) {
        handlers_.samples(static_cast<const float *>(data), bytes / sizeof(float));
      }
      pa_stream_drop(stream_);
    }
  }

  // In a second: connects again where the server went away, or asks again for an input.
  void RetryLater() {
    if (retry_ != nullptr) return;
    timeval when{};
    pa_timeval_add(pa_gettimeofday(&when), pa_usec_t(kRetryMilliseconds) * 1000);
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(loop_);
    retry_ = api->time_new(
        api, &when,
        [](pa_mainloop_api *api, pa_time_event *event, const timeval *, void *self) {
          auto &impl = *static_cast<Impl *>(self);
          api->time_free(event);
          impl.retry_ = nullptr;
          if (impl.context_ == nullptr) return impl.Connect();
          if (impl.stream_ == nullptr) impl.LookForInput();
        },
        this);
  }

  static void Unref(pa_operation *operation) {
    if (operation != nullptr) pa_operation_unref(operation);
  }

  Handlers handlers_;
  FailureReport failures_{kStreamName};
  pa_threaded_mainloop *loop_ = nullptr;
  pa_context *context_ = nullptr;
  pa_stream *stream_ = nullptr;
  pa_time_event *retry_ = nullptr;
  bool source_found_ = false;
  int opening_rate_ = 0;
  InputState state_ = InputState::NoInput;
  int rate_ = -1;  // so that the first state is always told
};

Capture::Capture(Handlers handlers) : impl_(std::make_unique<Impl>(std::move(handlers))) {}

Capture::~Capture() = default;

}  // namespace sound
