#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/file_time.h"

namespace korvane::exfat {

inline constexpr std::size_t kEntryBytes = 32;

// One file or folder of an exFAT directory: a file entry, its stream
// extension and its file name entries, read together. A deleted set is one
// whose entries all have the in-use bit (0x80 of the type) cleared.
struct EntrySet {
    std::size_t offset = 0;        // of the file entry, in the bytes parsed
    std::size_t streamOffset = 0;  // of the stream extension entry
    bool deleted = false;
    bool isFolder = false;
    // The set's checksum matches its entries (those of a deleted set taken
    // with their in-use bits set again, as they were when it was written).
    bool checksumMatches = false;
    // The data lies in consecutive clusters; otherwise the FAT chains them.
    bool noFatChain = false;
    std::uint32_t firstCluster = 0;
    std::uint64_t dataLength = 0;
    // The hash of the up-cased name the stream extension records.
    std::uint16_t nameHash = 0;
    platform::FileTime created = 0;
    platform::FileTime modified = 0;
    platform::FileTime accessed = 0;
    std::u16string units;  // the name as stored
    std::string name;      // UTF-8
};

// The stream extension entry's flags and where its cluster and length lie;
// the engine reads them again from a found file's entry.
inline constexpr std::size_t kStreamFlags = 1;
inline constexpr std::uint8_t kStreamNoFatChain = 0x02;
inline constexpr std::size_t kStreamFirstCluster = 20;
inline constexpr std::size_t kStreamDataLength = 24;
// The type of a stream extension entry, in use or deleted.
bool IsStreamEntry(std::span<const std::uint8_t> entry);

// Hands each whole entry set of a directory's bytes to visit, in order. An
// entry that starts no whole set (a set cut by a later one, a name entry
// left over, a set whose stream or names are missing or of the other
// in-use state) is passed over, so that the sets after it are still found.
// False when an end-of-directory entry was met; nothing after it is read.
bool ParseEntrySets(std::span<const std::uint8_t> bytes,
                    const std::function<void(const EntrySet&)>& visit);

// The volume's own files a root directory names: the allocation bitmap
// and the up-case table (whose entry also records its checksum).
inline constexpr std::uint8_t kAllocationBitmapType = 0x81;
inline constexpr std::uint8_t kUpcaseTableType = 0x82;
struct SystemFile {
    std::uint32_t firstCluster = 0;
    std::uint64_t length = 0;
    std::uint32_t checksum = 0;
};
// The first entry of that type before the end of the directory.
std::optional<SystemFile> FindSystemFile(std::span<const std::uint8_t> rootBytes,
                                         std::uint8_t type);

}  // namespace korvane::exfat
