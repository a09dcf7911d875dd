#pragma once

#include <cstdint>
#include <vector>

#include "disk/sector_device.h"
#include "platform/block_reader.h"

namespace korvane::disk {

// After this many unreadable sectors in a row the rest of a read is not
// tried: each failed read of a dying disk can take seconds, and a dead
// stretch must cost a bounded number of them.
inline constexpr std::uint32_t kFailuresBeforeSkipping = 8;

// Reads count sectors from firstSector as ReadSectors does, but a failed read
// does not end it: the rest is asked for again, in one request where it may
// be whole (at the start and after a bad sector), else sector by sector,
// once. Sectors that stay unreadable, and those skipped after
// kFailuresBeforeSkipping failures in a row, come as zeros; unreadable
// counts them, and device.unreadable and device.ownUnreadable hold them (a
// sector that failed is not asked for again, a skipped one is);
// badSectors, when given,
// receives their places in the buffer (0 for its first sector), in order,
// for callers to which zeros mean something. 87 without reading when the
// range ends past the device, else 0.
Status ReadSectorsPastErrors(std::uint32_t count, SectorDevice& device, std::uint8_t* buffer,
                             std::uint64_t firstSector, std::uint32_t sectorSize,
                             std::uint32_t& unreadable,
                             std::vector<std::uint32_t>* badSectors = nullptr);

// The same for the sectors from..count of a buffer whose sectors before from
// were read already and whose read failed at from; firstSector is the
// buffer's first. Answers the sectors that came as zeros.
std::uint32_t ReadRestPastErrors(std::uint32_t from, std::uint32_t count, SectorDevice& device,
                                 std::uint8_t* buffer, std::uint64_t firstSector,
                                 std::uint32_t sectorSize,
                                 std::vector<std::uint32_t>* badSectors = nullptr);

// What ReadPiecesPastErrors read: bytes up to where it stopped, and the
// offsets on the reader of the pieces that did not read, in order.
struct PiecesRead {
    std::uint64_t bytes = 0;
    std::vector<std::uint64_t> unreadableOffsets;
    bool firstUnreadable = false;
};

// Reads byteCount bytes from offset of a reader in one go and, where that
// fails before sourceBytes, the rest piece by piece (pieceSize bytes, a
// sector), a piece that does not read as zeros: for the few first sectors
// an area is recognised by, where no piece may keep the others unread.
PiecesRead ReadPiecesPastErrors(platform::BlockReader& reader, std::uint64_t offset,
                                std::uint8_t* buffer, std::uint64_t byteCount,
                                std::uint32_t pieceSize, std::uint64_t sourceBytes);

}  // namespace korvane::disk
