#include "disk/read_fully.h"

#include <algorithm>
#include <span>

#include "disk/sector_device.h"

namespace korvane::disk {
namespace {

template <typename Request>
Status ReadInRequests(std::uint8_t* buffer, std::uint64_t byteCount, std::uint64_t& bytesRead,
                      Request request) {
    bytesRead = 0;
    while (bytesRead < byteCount) {
        const std::size_t asked = std::min<std::uint64_t>(byteCount - bytesRead, kMaxRequestBytes);
        const platform::IoResult result = request(bytesRead, std::span(buffer + bytesRead, asked));
        if (result.status != platform::kSuccess || result.bytes == 0) return platform::kErrorReadFault;
        bytesRead += result.bytes;
    }
    return platform::kSuccess;
}

}  // namespace

Status ReadChunked(platform::BlockReader& reader, std::uint64_t offset, std::uint8_t* buffer,
                   std::uint64_t byteCount, std::uint64_t& bytesRead) {
    return ReadInRequests(buffer, byteCount, bytesRead,
                          [&](std::uint64_t done, std::span<std::uint8_t> part) {
                              return reader.ReadAt(offset + done, part);
                          });
}

Status ReadFully(std::uint32_t byteCount, platform::File& file, std::uint8_t* buffer,
                 std::uint32_t& bytesRead) {
    std::uint64_t done = 0;
    const Status status = ReadInRequests(
        buffer, byteCount, done, [&](std::uint64_t, std::span<std::uint8_t> part) { return file.Read(part); });
    bytesRead = static_cast<std::uint32_t>(done);
    return status;
}

Status ReadFully(std::uint32_t sectorCount, std::uint32_t sectorSize, platform::File& file,
                 std::uint8_t* buffer, std::uint32_t& sectorsRead) {
    std::uint64_t done = 0;
    const Status status = ReadInRequests(
        buffer, std::uint64_t{sectorCount} * sectorSize, done,
        [&](std::uint64_t, std::span<std::uint8_t> part) { return file.Read(part); });
    sectorsRead = sectorSize == 0 ? 0 : static_cast<std::uint32_t>(done / sectorSize);
    return status;
}

}  // namespace korvane::disk
