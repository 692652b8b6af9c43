/*
 * Runs component handlers and passes what they throw to one shared function, show_escaped.
 * HandleEvent runs a single handler at a time and queues a call that arrives during another.
 * HandleTimerEvent skips that queue and calls straight in.
 */
#include "platform/ui/handle_event.h"

#include "platform/ui/exception.h"
#include "platform/ui/input_hold.h"

namespace ui {
namespace {

std::function<void(const std::exception &)> show_escaped;

void Show(const std::exception &error) {
  // Until a function is set, an escaped exception is dropped silently.
  if (show_escaped) show_escaped(error);
}

}  // namespace

void HandleEvent(const TNotifyEvent &handler, TObject *Sender) {
  if (!handler) return;
  if (HandlerRunning()) {
    // The lambda copies the handler but only the Sender pointer, so Sender has to outlive the
    // wait.
    HoldCall([handler, Sender] { HandleEvent(handler, Sender); });
    return;
  }
  std::exception_ptr escaped;
  {
    const HandlerRun run;
    try {
      handler(Sender);
    } catch (...) {
      escaped = std::current_exception();
    }
  }
  // Shown once the handler's hold has ended, so that the message box answers its own input.
  if (!escaped) return;
  try {
    std::rethrow_exception(escaped);
  } catch (const std::exception &error) {
    Show(error);
  } catch (...) {
    Show(Exception("exception inconnue"));
  }
}

void HandleTimerEvent(const TNotifyEvent &handler, TObject *Sender) {
  if (!handler) return;
  try {
    handler(Sender);
  } catch (const std::exception &error) {
    Show(error);
  } catch (...) {
    Show(Exception("exception inconnue"));
  }
}

void ShowEscapedExceptionsWith(std::function<void(const std::exception &)> show) {
  show_escaped = std::move(show);
}

}  // namespace ui
