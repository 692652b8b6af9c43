#pragma once

#include <chrono>
#include <functional>

// The sound's life cycle: how the program's start-up and user interface live with the sound call.
namespace sound {

// Where the session has no runtime folder, points the sound server's client at the system-wide
// server and keeps it out of the home. It changes the environment: call it first, while the
// process has a single thread.
void KeepServerClientOutOfHome();

// SIGINT and SIGTERM end the program as they always did, once what plays has faded out.
void FadeOutOnSignals();

// Connects to the desktop's sound server in the background, its stream paused until the first
// sound, so that the first press is heard at once. Where there is no server, nothing is opened.
void PrepareOutput();

// Runs again and again on the waiting thread while a synchronous sound plays, so that the
// interface can handle what is not input meanwhile; it waits for `longest` at most.
void SetSyncWaitHook(std::function<void(std::chrono::milliseconds longest)> hook);

// The user stopped the sequence that holds the window: the sound still playing stops with its
// short fade, and every later sound call returns at once, playing nothing, until
// ResumeAfterStop, once the sequence has ended.
void StopHeldSequence();
void ResumeAfterStop();

// The program is closing: the sound still playing stops with its short fade, and every later
// sound call returns at once, playing nothing.
void EndPlaying();

}  // namespace sound
