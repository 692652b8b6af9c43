#pragma once

#include <functional>

// How the program's user interface lives with the sound call while a synchronous sound holds
// its thread.
namespace sound {

// Runs on the waiting thread every few milliseconds while a synchronous sound plays, so that
// the interface can handle what is not input.
void SetSyncWaitHook(std::function<void()> hook);

// The program is closing: the sound still playing stops with its short fade, and every later
// sound call returns at once, playing nothing.
void EndPlaying();

}  // namespace sound
