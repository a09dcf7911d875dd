#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace korvane::results {

// Which engine produced an item.
enum SourceKind : std::uint32_t {
    kSourceQuickNtfs = 0,
    kSourceQuickFat = 1,
    kSourceFormattedNtfs = 2,
    kSourceFormattedFat = 3,
    kSourceCarving = 4,
    kSourceQuickExFat = 5,
};

inline constexpr std::size_t kScanItemNameBytes = 260;

// A found file's state: 0 when the data now at its start does not match its
// extension (its clusters were reused), 1 when it does or cannot be told,
// kStateLive when the file system still lists the file as existing (its
// clusters are its own, nothing to check).
inline constexpr std::uint32_t kStateLive = 2;

// One found file or folder: the same 346 bytes in memory and in a store's
// records file, little-endian, so stores written by one version are read by
// the next.
#pragma pack(push, 1)
struct ScanItem {
    std::uint16_t volumeTag;
    std::uint32_t sourceKind;
    std::uint32_t isDirectory;
    std::uint32_t deletedFlag;
    std::uint32_t state;
    std::uint32_t itemIndex;
    std::uint32_t fsId;
    std::int32_t clusterSize;
    std::uint64_t creationTime;
    std::uint64_t accessTime;
    std::uint64_t modifyTime;
    std::uint64_t fileSize;
    std::uint64_t dataOffset;
    std::uint64_t entrySector;
    std::uint64_t volumeBase;
    // UTF-8, NUL-terminated, cut at a character boundary.
    char name[kScanItemNameBytes];
};
#pragma pack(pop)

static_assert(std::endian::native == std::endian::little,
              "ScanItem is stored as its in-memory bytes, which must be little-endian");
static_assert(sizeof(ScanItem) == 346);
static_assert(offsetof(ScanItem, volumeTag) == 0);
static_assert(offsetof(ScanItem, sourceKind) == 2);
static_assert(offsetof(ScanItem, isDirectory) == 6);
static_assert(offsetof(ScanItem, deletedFlag) == 10);
static_assert(offsetof(ScanItem, state) == 14);
static_assert(offsetof(ScanItem, itemIndex) == 18);
static_assert(offsetof(ScanItem, fsId) == 22);
static_assert(offsetof(ScanItem, clusterSize) == 26);
static_assert(offsetof(ScanItem, creationTime) == 30);
static_assert(offsetof(ScanItem, accessTime) == 38);
static_assert(offsetof(ScanItem, modifyTime) == 46);
static_assert(offsetof(ScanItem, fileSize) == 54);
static_assert(offsetof(ScanItem, dataOffset) == 62);
static_assert(offsetof(ScanItem, entrySector) == 70);
static_assert(offsetof(ScanItem, volumeBase) == 78);
static_assert(offsetof(ScanItem, name) == 86);

// The text of a stored name up to its NUL, never past the 260 bytes: a record
// read from a damaged file may have no NUL at all.
inline std::string_view NameText(const char (&name)[kScanItemNameBytes]) {
    return {name, ::strnlen(name, kScanItemNameBytes)};
}

// Stores the text NUL-terminated, cut at a character boundary to fit.
void StoreNameText(char (&name)[kScanItemNameBytes], std::string_view text);

}  // namespace korvane::results
