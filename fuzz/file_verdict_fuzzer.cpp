// A recovered file holds whatever the disk held: the verdict must read any
// bytes within the file and never loop, and it may call a file intact or
// damaged only by the rules of a format it names.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "verdict/file_verdict.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int descriptor = memfd_create("verdict", 0);
    if (descriptor < 0) return 0;
    std::size_t written = 0;
    while (written < size) {
        const ssize_t count = write(descriptor, data + written, size - written);
        if (count <= 0) std::abort();
        written += static_cast<std::size_t>(count);
    }
    const korvane::verdict::FileCheck check =
        korvane::verdict::CheckFile("/proc/self/fd/" + std::to_string(descriptor));
    close(descriptor);
    if (check.format.empty() && check.verdict != korvane::verdict::Verdict::kUnknown) std::abort();
    return 0;
}
