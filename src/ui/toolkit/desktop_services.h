#pragma once

#include <string>

namespace korvane::toolkit {

// Opens an address (a web page) with the desktop's own opener, the user's
// browser; false when the desktop has none or refused it.
bool OpenExternalUrl(const std::string& address);
// Shows a folder in the desktop's file manager; false as above.
bool OpenFolder(const std::string& path);

// The desktop's own message box, for what must be said when the program's
// skin or language texts cannot be had; waits for the user.
void ShowPlainMessage(const std::string& title, const std::string& text);

}  // namespace korvane::toolkit
