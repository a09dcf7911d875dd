/*
 * Reads the fields of 32-byte FAT directory entries and judges whether bytes are plausible as one.
 * IsValidDirEntry first accepts a "."/".." pair outright. Otherwise it checks that attributes,
 * size and cluster words agree, then applies date bounds to live non-folder entries and a name
 * check to non-label short entries. ShortNameChecksum and ShortName read only the first 11 name
 * bytes.
 */
#include "layout/fat_directory_entry.h"

#include <cstring>
#include <string_view>

#include "layout/fat_entry_times.h"
#include "platform/file_time.h"
#include "platform/little_endian.h"
#include "platform/text_encoding.h"

namespace korvane::fat {
namespace {

using platform::LoadLe16;
using platform::LoadLe32;

// Because '.' is forbidden, a lone "." or ".." entry fails the name check; dot entries pass only
// through the IsDotPair shortcut. Lower-case letters are rejected separately in HasCleanShortName.
constexpr std::string_view kForbiddenNameBytes = "\\/:*?\"<>|.";

// Live entries dated outside these bounds are taken for garbage.
platform::FileTime PlausibleDateBound(int year) {
    platform::FileTime time = 0;
    platform::SystemTimeToFileTime({year, 1, 1, 0, 0, 0, 0}, time);
    return time;
}

bool IsPlausibleDate(platform::FileTime time) {
    // These function-local statics are computed once, on the first call.
    static const platform::FileTime earliest = PlausibleDateBound(1990);
    static const platform::FileTime latest = PlausibleDateBound(2050);
    // A zero time, an unset field, counts as implausible.
    return time != 0 && time >= earliest && time <= latest;
}

bool HasCleanShortName(std::span<const std::uint8_t> entry) {
    for (std::size_t i = 0; i < kEntryNameBytes; ++i) {
        const std::uint8_t byte = entry[i];
        // The deleted marker 0xE5 is neither below 0x20 nor forbidden, so deleted entries can
        // still pass this check.
        if (byte < 0x20 || (byte >= 'a' && byte <= 'z') ||
            kForbiddenNameBytes.find(static_cast<char>(byte)) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

bool IsDotEntry(std::span<const std::uint8_t> entry) {
    // Only the first byte is tested, so both "." and ".." match; IsDotPair adds next[1] == '.' to
    // tell the second apart.
    return entry[0] == '.' && (entry[kEntryAttributes] & kAttributeDirectory) != 0 &&
           LoadLe32(entry, kEntryFileSize) == 0;
}

}  // namespace

std::uint32_t EntryFirstCluster(std::span<const std::uint8_t> entry) {
    // Example: a high word of 0x0001 and a low word of 0x0002 give cluster 0x00010002, which is
    // 65538.
    return std::uint32_t{LoadLe16(entry, kEntryClusterHigh)} << 16 |
           LoadLe16(entry, kEntryClusterLow);
}

std::uint32_t EntryFileSize(std::span<const std::uint8_t> entry) {
    return LoadLe32(entry, kEntryFileSize);
}

bool IsDotPair(std::span<const std::uint8_t> entry) {
    // The test needs 64 bytes: this entry and the one after it.
    if (entry.size() < 2 * kDirectoryEntryBytes) return false;
    const std::span<const std::uint8_t> next = entry.subspan(kDirectoryEntryBytes);
    return IsDotEntry(entry) && next[1] == '.' && IsDotEntry(next);
}

bool IsValidDirEntry(std::span<const std::uint8_t> entry) {
    if (entry.size() < kDirectoryEntryBytes) return false;
    // Dot pairs skip the date, name and archive tests below.
    if (IsDotPair(entry)) return true;

    const std::uint8_t attributes = entry[kEntryAttributes];
    const bool isFolder = (attributes & kAttributeDirectory) != 0;
    const bool isLongName = attributes == kAttributeLongName;
    const bool isLabel = attributes == kAttributeVolumeLabel;
    const bool deleted = IsDeletedEntry(entry);
    const std::uint32_t size = EntryFileSize(entry);
    const std::uint16_t clusterHigh = LoadLe16(entry, kEntryClusterHigh);
    const std::uint16_t clusterLow = LoadLe16(entry, kEntryClusterLow);

    // An empty file that names a cluster is rejected, while folders may name one.
    if (size == 0 && !isFolder && (clusterHigh != 0 || clusterLow != 0)) return false;
    if (isLabel && (size != 0 || clusterHigh != 0 || clusterLow != 0)) return false;
    // The label bit is allowed only when the attribute byte is exactly 0x0F (long name) or 0x08
    // (label).
    if (!isLongName && !isLabel && (attributes & kAttributeVolumeLabel) != 0) return false;
    if (isFolder && (attributes & kAttributeReadOnly) != 0) return false;
    // Either of the two top attribute bits being set rejects the entry.
    if ((attributes & 0xC0) != 0) return false;
    if (isLongName) {
        const auto sequence =
            static_cast<std::uint8_t>(entry[kLongNameSequence] & ~kLongNameLastPartFlag);
        // Deleted parts skip this test. Their first byte is 0xE5, which masks to 0xA5 (165) and
        // would always exceed 18.
        if (!deleted && sequence > kLongNameMaximumSequence) return false;
    } else {
        // Folders and deleted entries are spared the date test.
        if (!deleted && !isFolder &&
            !(IsPlausibleDate(CreationTime(entry)) && IsPlausibleDate(AccessTime(entry)) &&
              IsPlausibleDate(WriteTime(entry)))) {
            return false;
        }
        if (!isLabel && !HasCleanShortName(entry)) return false;
    }
    if (!deleted && isFolder && size != 0) return false;
    if (isLongName && clusterLow != 0) return false;
    // A plain file entry that lacks the archive bit is rejected, however consistent its other
    // fields are.
    return isLabel || isLongName || isFolder || (attributes & kAttributeArchive) != 0;
}

std::uint8_t ShortNameChecksum(std::span<const std::uint8_t> entry) {
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < kEntryNameBytes && i < entry.size(); ++i) {
        // The sum rotates right by one bit and then adds the byte, all modulo 256. Example: a sum
        // of 0x03 becomes 0x81 plus the byte.
        sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + entry[i]);
    }
    return sum;
}

std::string ShortName(std::span<const std::uint8_t> entry, bool isFolder) {
    if (entry.size() < kEntryNameBytes) return {};
    const auto trimmed = [](std::string text) {
        // For all-space text, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // string is erased.
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    };
    const auto* name = reinterpret_cast<const char*>(entry.data());
    std::string raw = trimmed(std::string(name + kEntryBaseName, 8));
    // The extension is skipped for folders, or when its first byte is a space.
    if (!isFolder && entry[kEntryExtension] != ' ') {
        // Trimming runs again to drop the extension's padding. Example: "README" with "TX " gives
        // "README.TX".
        raw = trimmed(raw + '.' + std::string(name + kEntryExtension, 3));
    }
    // The marker is replaced before decoding, so 0xE5 never shows as a code page 437 character.
    if (!raw.empty() && static_cast<std::uint8_t>(raw[0]) == kDeletedEntryMarker) raw[0] = '!';
    return platform::Cp437ToUtf8(platform::AsciiLower(raw));
}

}  // namespace korvane::fat
