#include "platform/ui/entry.h"
#include "platform/sound/sync_wait.h"
#include "platform/ui/application.h"
#include "platform/ui/input_hold.h"

// The command line is not read: the program takes no arguments.
int main() {
  TApplication application;
  sound::PrepareOutput();
  // While a sequence holds the window, the window stays alive, and closing it ends the sequence.
  sound::SetSyncWaitHook(ui::LetEventsThrough);
  ui::OnStopKeyWhileHeld([] {
    sound::StopHeldSequence();
    ui::AfterHandler(sound::ResumeAfterStop);
  });
  application.OnClosing = sound::EndPlaying;
  return WinMain(nullptr, nullptr, nullptr, 0);
}
