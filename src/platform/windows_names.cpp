/*
 * Tells whether a file system, or the one that holds a path, rejects Windows-reserved names, and
 * rewrites a name so that it passes there. PathRefusesWindowsNames climbs to the nearest path
 * statfs can answer for and judges its f_type. WindowsSafeFileName replaces characters, trims the
 * end, then puts "_" before names that IsDeviceName matches.
 */
#include "platform/windows_names.h"

#include <sys/vfs.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

namespace korvane::platform {
namespace {

constexpr std::uint64_t kMsdosMagic = 0x4d44;
constexpr std::uint64_t kExfatMagic = 0x2011BAB0;
constexpr std::uint64_t kNtfs3Magic = 0x7366746e;
constexpr std::uint64_t kFuseBlockMagic = 0x65735546;

bool IsDeviceName(std::string_view name) {
    // Only the text before the first dot counts, so "con.txt" compares as "CON".
    const std::string_view base = name.substr(0, name.find('.'));
    std::string upper(base);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const char* device : {"CON", "PRN", "AUX", "NUL"}) {
        if (upper == device) return true;
    }
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
           upper[3] >= '1' && upper[3] <= '9';
}

}  // namespace

bool FileSystemRefusesWindowsNames(std::uint64_t fileSystemType) {
    return fileSystemType == kMsdosMagic || fileSystemType == kExfatMagic ||
           fileSystemType == kNtfs3Magic || fileSystemType == kFuseBlockMagic;
}

bool PathRefusesWindowsNames(const std::string& path) {
    std::filesystem::path existing = path;
    struct statfs answer {};
    // Each failure climbs one folder: /media/stick/new/a.txt, then /media/stick/new, then
    // /media/stick. A root, or a relative name with no parent, that still fails gives false.
    while (::statfs(existing.c_str(), &answer) != 0) {
        if (!existing.has_parent_path() || existing.parent_path() == existing) return false;
        existing = existing.parent_path();
    }
    return FileSystemRefusesWindowsNames(static_cast<std::uint64_t>(answer.f_type));
}

std::string WindowsSafeFileName(std::string_view name) {
    constexpr std::string_view kRefused = "<>:\"|?*\\";
    std::string safe(name);
    for (char& character : safe) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte < 0x20 || kRefused.find(character) != std::string_view::npos) character = '_';
    }
    while (!safe.empty() && (safe.back() == '.' || safe.back() == ' ')) safe.pop_back();
    // Trimming comes first: "..." becomes "_", and "nul. " becomes "nul", then "_nul".
    if (safe.empty()) return "_";
    if (IsDeviceName(safe)) safe.insert(0, 1, '_');
    return safe;
}

}  // namespace korvane::platform
