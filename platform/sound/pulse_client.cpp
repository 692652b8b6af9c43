/*
 * Gives a PulseAudio client its running loop thread and a context on it, and prints failures to
 * standard error. The caller connects the context itself and later releases both.
 */
#include "platform/sound/pulse_client.h"

#include <pthread.h>

#include <csignal>
#include <cstdio>

#include "resources/application_id.h"

namespace sound {
namespace {

constexpr const char *kApplicationName = "Tivarel";

}  // namespace

pa_threaded_mainloop *StartClientLoop() {
  pa_threaded_mainloop *loop = pa_threaded_mainloop_new();
  if (loop == nullptr) return nullptr;
  sigset_t signals, previous;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // A new thread inherits its creator's signal mask, so the block need only surround the start;
  // the caller's mask comes back even when the start fails.
  pthread_sigmask(SIG_BLOCK, &signals, &previous);
  const bool started = pa_threaded_mainloop_start(loop) == 0;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (started) return loop;
  pa_threaded_mainloop_free(loop);
  return nullptr;
}

pa_context *NewClientContext(pa_threaded_mainloop *loop) {
  pa_proplist *properties = pa_proplist_new();
  pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, kApplicationName);
  pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, kApplicationId);
  pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, kApplicationId);
  pa_context *context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop),
                                                     kApplicationName, properties);
  pa_proplist_free(properties);
  return context;
}

void FailureReport::Failed(int error) {
  if (error == PA_OK) error = PA_ERR_UNKNOWN;  // failed without the server saying why
  // Stores the new reason and reads the last in one step. Worked() puts PA_OK back, which no error
  // reaching here equals, so the next failure prints.
  if (told_.exchange(error) == error) return;
  std::fprintf(stderr, "tivarel : %s : %s\n", what_, pa_strerror(error));
}

}  // namespace sound
