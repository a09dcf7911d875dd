// Linked into every test program that opens windows.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Windows are drawn without a display unless the caller chose a platform.
const bool kOffscreen = [] { return ::setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0; }();

// The user's data folder (scan log, the files a preview writes) is one of
// the program's own: test programs run side by side must not overwrite each
// other's preview files, nor any of them the data of whoever runs them.
std::string ownDataHome = (std::filesystem::temp_directory_path() / "korvane-ui-XXXXXX").string();
const bool kOwnDataHome = [] {
    if (::mkdtemp(ownDataHome.data()) == nullptr) return false;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(ownDataHome, ignored);
    });
    return ::setenv("XDG_DATA_HOME", ownDataHome.c_str(), 1) == 0;
}();

}  // namespace

// fontconfig keeps its font cache until the process ends; that is not ours
// to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
