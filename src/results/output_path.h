#pragma once

#include <string>
#include <string_view>

namespace korvane::results {

// The longest name a Linux file system takes, in bytes.
inline constexpr std::size_t kLongestOutputName = 255;

// The path as it is when nothing exists there yet; otherwise the first of
// "base(1).ext", "base(2).ext", ... in the same folder that does not exist
// (the base is cut further where the number would make the name too long).
// A link, even a dangling one, counts as existing.
std::string FreeOutputPath(const std::string& path);

// Where the recovery of a found file writes it: the destination folder, the
// sub-folder of the file's category, and the file's safe name
// (platform::SafeFileName; also platform::WindowsSafeFileName where the
// destination's file system refuses other names), numbered when that name
// is taken.
std::string RecoveryOutputPath(std::string_view destination, std::string_view itemName,
                               bool windowsNames = false);

// Where the recovery writes a found file when the found folder tree is
// kept: below the destination, each folder of the file's folder path
// ("Documents\Reports\") as a safe name of its own (so that ".." or a "/"
// inside a name stays one folder below the destination), then the file's
// safe name, numbered when taken.
std::string KeptFoldersOutputPath(std::string_view destination, std::string_view folderPath,
                                  std::string_view itemName, bool windowsNames = false);

}  // namespace korvane::results
