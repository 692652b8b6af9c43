// Runs the window's tests in process, on Qt's offscreen platform: no display is needed, and no
// sound is played: the recorder stands behind the sound call.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/application.h"
#include "tests/support/sound_recorder.h"

int main(int argc, char **argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testing::InitGoogleTest(&argc, argv);
  ResetRecorder();
  TApplication application;
  application.Initialize();
  return RUN_ALL_TESTS();
}
