#include "platform/entry.h"
#include "platform/sound/life_cycle.h"
#include "platform/ui/announcement.h"
#include "platform/ui/application.h"
#include "platform/ui/input_hold.h"

// What runs at start-up, in order. The command line is not read: the program takes no arguments.
int main() {
  sound::KeepServerClientOutOfHome();  // first: it changes the environment
  sound::FadeOutOnSignals();
  TApplication application;
  sound::PrepareOutput();
  // While a sequence holds the window, the window stays alive, Échap stops the sequence, and
  // closing the window ends it.
  sound::SetSyncWaitHook(ui::LetEventsThrough);
  ui::OnStopKeyWhileHeld([] {
    sound::StopHeldSequence();
    ui::AfterHandler(sound::ResumeAfterStop);
  });
  // A key typed meanwhile waits for the sequence's end, as a click does; who cannot see the
  // sound going on hears why, once a sequence.
  ui::OnFirstKeyHeld([] {
    ui::SayInActiveWindow("Son en cours : les touches attendront sa fin. \xC9"
                          "chap l'arr\xEAte.");
  });
  application.OnClosing = sound::EndPlaying;
  return WinMain(nullptr, nullptr, nullptr, 0);
}
