#include "platform/ui/entry.h"
#include "platform/ui/application.h"

// The command line is not read: the program takes no arguments.
int main() {
  TApplication application;
  return WinMain(nullptr, nullptr, nullptr, 0);
}
