#pragma once

#include <string>

// Checks, before Qt starts, that the platform Qt will choose can open its display: Qt itself
// would abort the process. Where Qt would look for X11 alone and only a Wayland compositor
// answers, points Qt at Wayland. Returns why no display can be opened, or empty when one can.
std::string PrepareDisplay();
