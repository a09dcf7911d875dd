// Boot sectors and superblocks from hostile images: recognition must answer
// for any bytes of any length without reading past them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "layout/file_system_recognition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane::layout;
    // Exact-size copies, so that the sanitizer sees any read past the input.
    const std::vector<std::uint8_t> bytes(data, data + size);
    IsNtfsBootSector(bytes);
    IsEncryptedVolume(bytes);
    IsFatBootSector(bytes);
    IsExtSuperblock(bytes);
    FileSystemName(bytes);
    BootSectorBytesPerSector(bytes);
    return 0;
}
