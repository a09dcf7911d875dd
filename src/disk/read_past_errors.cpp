#include "disk/read_past_errors.h"

#include <algorithm>

#include "disk/read_fully.h"

namespace korvane::disk {

Status ReadSectorsPastErrors(std::uint32_t count, SectorDevice& device, std::uint8_t* buffer,
                             std::uint64_t firstSector, std::uint32_t sectorSize,
                             std::uint32_t& unreadable,
                             std::vector<std::uint32_t>* badSectors) {
    unreadable = 0;
    if (badSectors != nullptr) badSectors->clear();
    std::uint32_t sectorsRead = 0;
    const Status status = ReadSectors(count, device, buffer, firstSector, sectorSize, sectorsRead);
    if (status == platform::kErrorInvalidParameter) return status;
    if (sectorsRead < count) {
        unreadable = ReadRestPastErrors(sectorsRead, count, device, buffer, firstSector, sectorSize,
                                        badSectors);
    }
    return platform::kSuccess;
}

std::uint32_t ReadRestPastErrors(std::uint32_t from, std::uint32_t count, SectorDevice& device,
                                 std::uint8_t* buffer, std::uint64_t firstSector,
                                 std::uint32_t sectorSize,
                                 std::vector<std::uint32_t>* badSectors) {
    std::uint32_t unreadable = 0;
    const auto markBad = [&](std::uint32_t first, std::uint32_t end) {
        unreadable += end - first;
        device.ownUnreadable->AddSkipped(firstSector + first, end - first);
        for (std::uint32_t at = first; badSectors != nullptr && at < end; ++at) {
            badSectors->push_back(at);
        }
    };
    // The read just failed at from: that sector is tried alone first.
    bool tryTheRest = false;
    std::uint32_t failuresInARow = 0;
    for (std::uint32_t at = from; at < count;) {
        std::uint32_t sectorsRead = 0;
        if (tryTheRest && count - at > 1) {
            ReadSectors(count - at, device, buffer + std::size_t{at} * sectorSize, firstSector + at,
                        sectorSize, sectorsRead);
            at += sectorsRead;
            if (at == count) break;
        }
        std::uint8_t* bytes = buffer + std::size_t{at} * sectorSize;
        // A sector known to be bad is not asked for again.
        tryTheRest = device.unreadable->Failed((firstSector + at) * sectorSize, sectorSize) ||
                     ReadSectors(1, device, bytes, firstSector + at, sectorSize, sectorsRead) !=
                         platform::kSuccess;
        ++at;
        if (!tryTheRest) {
            failuresInARow = 0;
            continue;
        }
        std::fill_n(bytes, sectorSize, 0);
        markBad(at - 1, at);
        device.unreadable->AddFailed((firstSector + at - 1) * sectorSize, sectorSize);
        if (++failuresInARow == kFailuresBeforeSkipping) {
            // A dead stretch: the rest of this read is not tried.
            std::fill(bytes + sectorSize, buffer + std::size_t{count} * sectorSize, 0);
            markBad(at, count);
            device.unreadable->AddSkipped((firstSector + at) * sectorSize,
                                          std::uint64_t{count - at} * sectorSize);
            break;
        }
    }
    return unreadable;
}

PiecesRead ReadPiecesPastErrors(platform::BlockReader& reader, std::uint64_t offset,
                                std::uint8_t* buffer, std::uint64_t byteCount,
                                std::uint32_t pieceSize, std::uint64_t sourceBytes) {
    PiecesRead read;
    ReadChunked(reader, offset, buffer, byteCount, read.bytes);
    for (std::uint64_t at = read.bytes / pieceSize * pieceSize;
         at < byteCount && offset + at + pieceSize <= sourceBytes; at += pieceSize) {
        std::uint64_t pieceBytes = 0;
        ReadChunked(reader, offset + at, buffer + at, pieceSize, pieceBytes);
        if (pieceBytes < pieceSize) {
            std::fill_n(buffer + at, pieceSize, 0);
            read.unreadableOffsets.push_back(offset + at);
            if (at == 0) read.firstUnreadable = true;
        }
        read.bytes = at + pieceSize;
    }
    return read;
}

}  // namespace korvane::disk
