#pragma once

#include <chrono>
#include <functional>

// While an event handler runs, the user's input waits: the mouse, keys, wheel, touch, context
// menus and shortcuts addressed to the windows are taken aside, and posted again in order once
// the handler has returned. Everything else still goes through, so that a handler waiting for a
// sound can keep the windows painted and answering the desktop; and a screen reader still hears
// each key first, as it echoes keys.
namespace ui {

// Marks an event handler as running, for the scope.
class HandlerRun {
 public:
  HandlerRun();
  ~HandlerRun();
  HandlerRun(const HandlerRun &) = delete;
  HandlerRun &operator=(const HandlerRun &) = delete;
};

[[nodiscard]] bool HandlerRunning();

// A modal dialog that a handler opens takes the user's input, for the scope: the hold lets it
// through, Qt keeping it from every other window meanwhile.
class ModalRun {
 public:
  ModalRun();
  ~ModalRun();
  ModalRun(const ModalRun &) = delete;
  ModalRun &operator=(const ModalRun &) = delete;
};

// While a handler runs: holds `call` with the input, to be made in its turn once the handler has
// returned, so that handlers run one at a time.
void HoldCall(std::function<void()> call);

// While a handler runs: runs `action` as soon as the handler has returned, after the input held
// meanwhile has been posted again.
void AfterHandler(std::function<void()> action);

// Waits for events for `longest` at most, and handles those that come, input excepted: for a
// handler that waits, so that they are handled as soon as they come.
void LetEventsThrough(std::chrono::milliseconds longest);

// Échap while a handler runs calls `stop`: it stops what the handler does. The input held so far
// is dropped, and so is the input still to come while the handler runs: stop means stop.
void OnStopKeyWhileHeld(std::function<void()> stop);

// The first key typed while a handler runs, once held, calls `tell`: so that a user who cannot
// see the sound going on hears why nothing happens yet.
void OnFirstKeyHeld(std::function<void()> tell);

// Forgets the input and the handler calls held so far, and those still to come while the
// handler runs: the program is closing, and what the user did meanwhile is not acted on.
void DropHeldInput();

}  // namespace ui
