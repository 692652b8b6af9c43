#include "platform/ui/application.h"
#include "platform/ui/entry.h"

// The command line is not read: the program takes no arguments.
int main() {
  TApplication application;
  return WinMain(nullptr, nullptr, nullptr, 0);
}
