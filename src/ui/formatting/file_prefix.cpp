/*
 * Opens a file, reads its size and copies up to byteCount bytes from its start into buffer,
 * reporting through byteCount how many were copied.
 */
#include "ui/formatting/file_prefix.h"

#include <algorithm>

#include "disk/read_fully.h"
#include "platform/file.h"

namespace korvane::ui {

platform::Status ReadFilePrefix(const std::string& path, std::uint32_t& byteCount,
                                std::uint8_t* buffer) {
    platform::File file;
    std::uint64_t size = 0;
    if (platform::File::OpenForReading(path, file) != platform::kSuccess ||
        file.Size(size) != platform::kSuccess) {
        return platform::kErrorInvalidParameter;
    }
    const auto lowSize = static_cast<std::uint32_t>(size);
    if (lowSize == 0) {
        byteCount = 0;
        return platform::kErrorInvalidParameter;
    }
    // buffer must hold at least byteCount bytes; a shorter file caps the read, so a 10-byte file
    // asked for 512 bytes reads 10.
    const std::uint32_t wanted = std::min(lowSize, byteCount);
    std::uint32_t bytesRead = 0;
    if (disk::ReadFully(wanted, file, buffer, bytesRead) != platform::kSuccess ||
        bytesRead != wanted) {
        return platform::kErrorReadFault;
    }
    byteCount = wanted;
    return platform::kSuccess;
}

}  // namespace korvane::ui
