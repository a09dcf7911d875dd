/*
 * Builds raw 32-byte FAT directory entries for tests. EntryBuilder lays a short entry's fields out
 * at their standard offsets, FolderEntry and FileEntry fill in its cluster and size, and
 * LongNamePart writes one part of a long name. FatDate and FatTime pack calendar values into the
 * on-disk date and time words that EntryBuilder's defaults use.
 */
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "layout/fat_directory_entry.h"
#include "platform/little_endian.h"

namespace korvane::fat::test {

// Packs years since 1980 into bits 9 to 15, the month into 5 to 8 and the day into 0 to 4, with no
// range check: 2020-05-17 gives 40 << 9 | 5 << 5 | 17 = 20657.
inline std::uint16_t FatDate(int year, int month, int day) {
    return static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
}
// Seconds are stored halved, so an odd second is lost: 10:31:58 gives 10 << 11 | 31 << 5 | 29 =
// 21501.
inline std::uint16_t FatTime(int hour, int minute, int second) {
    return static_cast<std::uint16_t>(hour << 11 | minute << 5 | second / 2);
}

// A 32-byte directory entry, by default a plausible live file: archive
// bit, dated 2020-05-17 10:31:58, one cluster, 100 bytes.
struct EntryBuilder {
    std::string_view name = "README  TXT";
    std::uint8_t attributes = 0x20;
    // The fine byte at offset 13, which the creation-time tests set.
    std::uint8_t fine = 0;
    std::uint16_t date = FatDate(2020, 5, 17);
    std::uint16_t time = FatTime(10, 31, 58);
    std::uint16_t clusterHigh = 0;
    std::uint16_t clusterLow = 5;
    std::uint32_t size = 100;

    // Creation and write share one time, and creation, access and write share one date, so a test
    // that changes time or date changes every stamp. A name shorter than 11 bytes leaves zeros
    // after it, and a longer one is cut.
    std::array<std::uint8_t, 32> Build() const {
        std::array<std::uint8_t, 32> entry{};
        std::memcpy(entry.data(), name.data(), std::min<std::size_t>(name.size(), 11));
        entry[11] = attributes;
        entry[13] = fine;
        platform::StoreLe16(&entry[14], time);
        platform::StoreLe16(&entry[16], date);
        platform::StoreLe16(&entry[18], date);
        platform::StoreLe16(&entry[20], clusterHigh);
        platform::StoreLe16(&entry[22], time);
        platform::StoreLe16(&entry[24], date);
        platform::StoreLe16(&entry[26], clusterLow);
        platform::StoreLe32(&entry[28], size);
        return entry;
    }
};

// A folder's entry: no size, the cluster split into its two words.
inline std::array<std::uint8_t, 32> FolderEntry(std::string_view name, std::uint32_t cluster) {
    EntryBuilder entry;
    entry.name = name;
    entry.attributes = kAttributeDirectory;
    entry.clusterHigh = static_cast<std::uint16_t>(cluster >> 16);
    entry.clusterLow = static_cast<std::uint16_t>(cluster);
    entry.size = 0;
    return entry.Build();
}
inline std::array<std::uint8_t, 32> FileEntry(std::string_view name, std::uint32_t cluster,
                                              std::uint32_t size) {
    EntryBuilder entry;
    entry.name = name;
    entry.clusterHigh = static_cast<std::uint16_t>(cluster >> 16);
    entry.clusterLow = static_cast<std::uint16_t>(cluster);
    entry.size = size;
    return entry.Build();
}

// A long-name part carrying up to 13 characters of ASCII text (NUL and
// 0xFFFF padding after a shorter text, as formatters write it).
inline std::array<std::uint8_t, 32> LongNamePart(std::uint8_t sequence, std::string_view text,
                                                 std::uint8_t checksum) {
    // These are where a long-name part keeps its 13 UTF-16 units: five from offset 1, six from 14
    // and two from 28. Byte 26, the first-cluster field, stays zero.
    static constexpr std::array<std::size_t, 13> kOffsets = {1,  3,  5,  7,  9,  14, 16,
                                                             18, 20, 22, 24, 28, 30};
    std::array<std::uint8_t, 32> entry{};
    entry[0] = sequence;
    entry[11] = 0x0F;
    entry[13] = checksum;
    for (std::size_t i = 0; i < kOffsets.size(); ++i) {
        // Each text byte becomes one unit holding its unsigned value. For "notes.txt", units 0 to
        // 8 hold text, unit 9 is the 0 terminator and units 10 to 12 are 0xFFFF. Text past 13
        // bytes is dropped.
        const std::uint16_t unit = i < text.size()    ? static_cast<std::uint8_t>(text[i])
                                   : i == text.size() ? 0
                                                      : 0xFFFF;
        platform::StoreLe16(&entry[kOffsets[i]], unit);
    }
    return entry;
}

}  // namespace korvane::fat::test
