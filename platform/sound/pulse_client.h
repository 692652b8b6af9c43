#pragma once

#include <pulse/pulseaudio.h>

#include <atomic>

namespace sound {

// The client library's loop thread, started with SIGINT and SIGTERM blocked in it: their handler
// runs on the program's own threads, and may wait for this one. Null when it cannot start.
pa_threaded_mainloop *StartClientLoop();

// A context on `loop`, naming the program to the server (its name, desktop id and icon).
pa_context *NewClientContext(pa_threaded_mainloop *loop);

// Tells on standard error why `what` failed, in the server's words: a line when it starts to
// fail, or fails for another reason; none at each retry that fails alike.
class FailureReport {
 public:
  constexpr explicit FailureReport(const char *what) : what_(what) {}
  // Why `context` failed; null when no context could be made.
  void Failed(pa_context *context) {
    Failed(context == nullptr ? PA_ERR_INTERNAL : pa_context_errno(context));
  }
  void Failed(int error);
  void Worked() { told_.store(PA_OK); }

 private:
  const char *what_;
  std::atomic<int> told_{PA_OK};
};

}  // namespace sound
