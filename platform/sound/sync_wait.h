#pragma once

#include <chrono>
#include <functional>

// How the program's user interface lives with the sound call while a synchronous sound holds
// its thread.
namespace sound {

// Runs again and again on the waiting thread while a synchronous sound plays, so that the
// interface can handle what is not input meanwhile; it waits for `longest` at most.
void SetSyncWaitHook(std::function<void(std::chrono::milliseconds longest)> hook);

// The program is closing: the sound still playing stops with its short fade, and every later
// sound call returns at once, playing nothing.
void EndPlaying();

}  // namespace sound
