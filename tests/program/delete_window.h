#pragma once
// What a window manager sends when the user clicks a window's close button:
// the WM_DELETE_WINDOW message of the window protocol. Kept apart because
// Xlib's macros clash with other headers.

#include <string>

bool SendDeleteWindow(const std::string& display, unsigned long window);
