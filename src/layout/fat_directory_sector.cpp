#include "layout/fat_directory_sector.h"

#include <algorithm>
#include <cstring>

#include "layout/fat_directory_entry.h"
#include "layout/fat_entry_times.h"

namespace korvane::fat {
namespace {

// A long-name part must be followed by parts with its checksum and then by
// the short entry that checksum belongs to (or by a deleted one, whose
// first byte no longer matches).
bool LongNameRunAgrees(std::span<const std::uint8_t> bytes, std::size_t slot, std::size_t slots) {
    const std::uint8_t checksum = bytes[slot * kDirectoryEntryBytes + kLongNameChecksum];
    const std::size_t lookAheadEnd = std::min(slots, slot + 1 + kLongNameMaximumSequence);
    for (std::size_t next = slot + 1; next < lookAheadEnd; ++next) {
        const std::span<const std::uint8_t> entry = bytes.subspan(next * kDirectoryEntryBytes);
        if (!IsValidDirEntry(entry)) return false;
        if (IsLongNamePart(entry)) {
            if (entry[kLongNameChecksum] != checksum) return false;
            continue;
        }
        return IsDeletedEntry(entry) || ShortNameChecksum(entry) == checksum;
    }
    return true;
}

bool SpacesOnlyTrail(const std::uint8_t* field, std::size_t length) {
    const std::uint8_t* space = std::find(field, field + length, ' ');
    return std::all_of(space, field + length, [](std::uint8_t byte) { return byte == ' '; });
}

// A byte of 0x80 or above opens a double-byte character whose second byte
// is 0x80 or above too.
bool DoubleByteCharactersWhole(std::span<const std::uint8_t> entry) {
    std::size_t i = IsDeletedEntry(entry) ? 1 : 0;
    while (i <= 9) {
        if (entry[i] < 0x80) {
            ++i;
            continue;
        }
        if (entry[i + 1] < 0x80) return false;
        i += 2;
    }
    return true;
}

bool IsCleanShortEntry(std::span<const std::uint8_t> entry) {
    if (EntryAttributes(entry) != kAttributeVolumeLabel && CreationTime(entry) == 0) return false;
    for (std::size_t i = 0; i < kEntryNameBytes; ++i) {
        if (entry[i] < 0x20 || entry[i] == '.') return false;
    }
    return SpacesOnlyTrail(entry.data() + kEntryBaseName, 8) &&
           SpacesOnlyTrail(entry.data() + kEntryExtension, 3) && DoubleByteCharactersWhole(entry);
}

}  // namespace

bool IsDirectorySector(std::span<const std::uint8_t> bytes) {
    const std::size_t slots = bytes.size() / kDirectoryEntryBytes;
    for (std::size_t slot = 0; slot < slots; ++slot) {
        const std::span<const std::uint8_t> entry = bytes.subspan(slot * kDirectoryEntryBytes);
        if (entry[0] == kEndOfDirectoryMarker) {
            return slot != 0 && std::all_of(entry.begin(), entry.end(),
                                            [](std::uint8_t byte) { return byte == 0; });
        }
        if (!IsValidDirEntry(entry)) return false;
        // A pattern repeating every 16 bytes is filler, not an entry.
        if (std::memcmp(entry.data() + 1, entry.data() + 17, 14) == 0) return false;
        if (IsLongNamePart(entry)) {
            if (!LongNameRunAgrees(bytes, slot, slots)) return false;
        } else if (!IsCleanShortEntry(entry)) {
            return false;
        }
    }
    return true;
}

}  // namespace korvane::fat
