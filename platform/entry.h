#pragma once

// The program's graphical entry point, called once the application object exists. Its
// arguments carry nothing here; it returns the process's exit status.
struct TInstance;
using HINSTANCE = TInstance *;

int WinMain(HINSTANCE Instance, HINSTANCE PrevInstance, char *CmdLine, int CmdShow);
