#pragma once

// Where the session has no bus (ssh -X, a bare X session, a kiosk), D-Bus would start one of its
// own for Qt's accessibility (dbus-launch), which outlives the program, writes in the home and
// can hold start-up for seconds. Turns that off; a bus that exists is used as before, so screen
// readers keep working. Call before Qt starts.
void DisableSessionBusAutolaunch();
