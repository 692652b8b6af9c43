#pragma once

#include <string_view>

namespace ui {

// Says `sentence` as TAnnouncement does, in the window that has the keyboard, if one has it.
void SayInActiveWindow(std::string_view sentence);

}  // namespace ui
