#include "app/form1.h"
#include "platform/entry.h"
#include "platform/ui/application.h"

int WinMain(HINSTANCE, HINSTANCE, char *, int) {
  try {
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
  } catch (const std::exception &error) {  // Exception, and whatever else start-up throws
    Application->ShowException(error);
    return 1;  // a start-up that failed is not reported as a success
  }
  return 0;
}
