#pragma once

#include <exception>
#include <functional>

#include "platform/ui/components.h"

namespace ui {

// Calls an event handler as the message loop does: what it throws is shown, and the loop goes on.
// Handlers run one at a time, the user's input waiting meanwhile.
void HandleEvent(const TNotifyEvent &handler, TObject *Sender);

// Calls a timer's handler at once, even while another handler waits: a timer is not the user's
// input, and what it does must not wait for a sequence to end. What it throws is shown.
void HandleTimerEvent(const TNotifyEvent &handler, TObject *Sender);

// How HandleEvent shows what escapes a handler: the application object sets its error box for
// as long as it lives.
void ShowEscapedExceptionsWith(std::function<void(const std::exception &)> show);

}  // namespace ui
