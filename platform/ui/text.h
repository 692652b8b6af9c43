#pragma once

#include <QString>

#include <string_view>

// Captions are stored as Windows-1252 bytes; this is the one place they become Unicode.
QString FromWindows1252(std::string_view text);
