// Linked into every test program that opens windows.

#include <cstdlib>

namespace {

// Windows are drawn without a display unless the caller chose a platform.
const bool kOffscreen = [] { return ::setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0; }();

}  // namespace

// fontconfig keeps its font cache until the process ends; that is not ours
// to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
