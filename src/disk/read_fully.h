#pragma once

#include <cstdint>

#include "platform/block_reader.h"
#include "platform/file.h"

namespace korvane::disk {

using platform::Status;

// The one read loop of the program: requests of at most 64 KiB, each landing
// after the previous one; a short request is continued, a failing or empty
// one ends the loop with 30. bytesRead tells how far it got either way.
Status ReadChunked(platform::BlockReader& reader, std::uint64_t offset, std::uint8_t* buffer,
                   std::uint64_t byteCount, std::uint64_t& bytesRead);

// The same loop from the current position of a file or pipe.
Status ReadFully(std::uint32_t byteCount, platform::File& file, std::uint8_t* buffer,
                 std::uint32_t& bytesRead);
// Counting whole sectors of the given size.
Status ReadFully(std::uint32_t sectorCount, std::uint32_t sectorSize, platform::File& file,
                 std::uint8_t* buffer, std::uint32_t& sectorsRead);

}  // namespace korvane::disk
