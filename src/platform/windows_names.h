#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::platform {

// File systems made for Windows (FAT, exFAT, NTFS through ntfs3 or a FUSE
// driver such as ntfs-3g with windows_names, the usual USB stick) refuse
// names Linux takes: the characters <>:"|?*\ and control characters, names
// ending in a dot or a space, and the device names CON, PRN, AUX, NUL,
// COM1-9 and LPT1-9 (with any extension). Such a file fails to be created
// with "Invalid argument".

// Whether a file system of this statfs f_type refuses those names. FUSE
// block file systems are taken as refusing them: the drivers that mount
// block devices through FUSE are those of Windows file systems.
bool FileSystemRefusesWindowsNames(std::uint64_t fileSystemType);

// Whether the file system at a path refuses them; the nearest existing
// folder above a path that does not exist yet answers.
bool PathRefusesWindowsNames(const std::string& path);

// A safe name made acceptable there too: refused characters become "_",
// trailing dots and spaces are dropped, a device name gets a "_" before it.
std::string WindowsSafeFileName(std::string_view name);

}  // namespace korvane::platform
