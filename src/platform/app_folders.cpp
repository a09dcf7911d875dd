/*
 * Finds the per-user data and configuration folders from the XDG variables, falling back to
 * folders under the home folder, and finds the running program's folder. Creates a folder path one
 * component at a time.
 */
#include "platform/app_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/paths.h"

namespace korvane::platform {
namespace {

std::string HomeFolder() {
    // An empty HOME counts as unset, and the password database is asked instead.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    // The last resort, used when neither HOME nor the password entry names a folder.
    return "/tmp";
}

std::string XdgFolder(const char* variable, const char* underHome) {
    // The base-directory rules ignore relative values.
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') return value;
    return HomeFolder() + underHome;
}

}  // namespace

std::string AppDataFolder() { return XdgFolder("XDG_DATA_HOME", "/.local/share"); }

std::string UserConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", "/.config"); }

const std::string& ProgramFolder() {
    // Worked out on the first call only; if the link cannot be read, the result is "./", which is
    // relative to the working folder.
    static const std::string folder = [] {
        std::error_code error;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
        return error ? std::string("./") : DirectoryPart(program.string());
    }();
    return folder;
}

Status CreateDirectoryTree(const std::string& path, unsigned mode) {
    if (path.empty()) return kErrorPathNotFound;
    std::string prefix;
    std::size_t position = 0;
    while (position != std::string::npos) {
        // The search starts one past the last slash, so a leading "/" is not treated as a
        // component: "/a/b" gives "/a" and then "/a/b", the second when find returns npos.
        position = path.find('/', position + 1);
        prefix = path.substr(0, position);
        if (prefix.empty() || prefix == "/") continue;
        // An entry that already exists is passed over, whether it is a folder or not; the stat
        // below decides.
        if (::mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) return LastErrorStatus();
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return LastErrorStatus();
    // A file that already stands at the path gives kErrorAlreadyExists rather than success.
    return S_ISDIR(status.st_mode) ? kSuccess : kErrorAlreadyExists;
}

}  // namespace korvane::platform
