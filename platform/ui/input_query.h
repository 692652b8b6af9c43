#pragma once

#include <functional>
#include <string>
#include <string_view>

// Tells why a typed text cannot be taken, or nothing ("") when it can.
using TRefusal = std::function<std::string(const std::string &text)>;

// Asks for one line of text in a small modal dialog titled `caption`, over the active window,
// with `value` filled in and selected. Where `refusal` refuses the text, the dialog says why and
// stays open. True, with `value` set to what was typed, when the user confirmed a text taken;
// false, `value` untouched, when they cancelled. Texts are Windows-1252, as captions are.
bool InputQuery(std::string_view caption, std::string_view prompt, std::string &value,
                const TRefusal &refusal = nullptr);
