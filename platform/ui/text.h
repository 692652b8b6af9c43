#pragma once

#include <QString>

#include <string>
#include <string_view>

// Captions are stored as Windows-1252 bytes; this is the one place they become Unicode, and what
// a user types becomes such bytes ('?' for a character the code page lacks).
QString FromWindows1252(std::string_view text);
std::string ToWindows1252(const QString &text);
