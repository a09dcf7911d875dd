#pragma once

#include <string>

#include "platform/errors.h"

namespace korvane::platform {

// The per-user data folder ($XDG_DATA_HOME, else ~/.local/share), where the
// scan log lives. No trailing "/".
std::string AppDataFolder();

// The per-user configuration folder ($XDG_CONFIG_HOME, else ~/.config).
std::string UserConfigFolder();

// The folder of the running program (from /proc/self/exe), ending in "/";
// language files, the skin and the helper programs are found there.
// Computed once per process.
const std::string& ProgramFolder();

// Creates the folder and any missing parents with the given mode; a folder
// that exists already is a success.
Status CreateDirectoryTree(const std::string& path, unsigned mode = 0755);

}  // namespace korvane::platform
