// Where a folder whose chain is gone may have gone on: past the data of the
// last files named in its unit, last first, each cluster once.
#include "fat/folder_continuation.h"

#include <gtest/gtest.h>

#include <cstring>

#include "layout/fat_directory_entry.h"
#include "platform/little_endian.h"

namespace korvane::fat {
namespace {

// One short entry to write: 11 name bytes, attributes, a 32-bit first cluster that Unit splits
// over two words, and the size.
struct Entry {
    const char* shortName;  // 11 bytes
    std::uint8_t attributes;
    std::uint32_t firstCluster;
    std::uint32_t size;
};

// Lays the entries out in a 16-entry unit, the first cluster's high word at byte 20 and low word
// at byte 26 of each entry; slots past the list stay zero.
std::vector<std::uint8_t> Unit(const std::vector<Entry>& entries) {
    std::vector<std::uint8_t> unit(16 * kDirectoryEntryBytes, 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::uint8_t* entry = unit.data() + i * kDirectoryEntryBytes;
        std::memcpy(entry, entries[i].shortName, 11);
        entry[kEntryAttributes] = entries[i].attributes;
        platform::StoreLe16(entry + 20, static_cast<std::uint16_t>(entries[i].firstCluster >> 16));
        platform::StoreLe16(entry + 26, static_cast<std::uint16_t>(entries[i].firstCluster));
        platform::StoreLe32(entry + kEntryFileSize, entries[i].size);
    }
    return unit;
}

TEST(FolderContinuation, CandidatesFollowTheLastFilesData) {
    const struct {
        const char* what;
        std::vector<Entry> entries;
        std::size_t fileCount;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {"last file first, sizes rounded up to whole clusters",
         {{"\xE5"
           "AAA    TXT",
           0x20, 10, 512},
          {"\xE5"
           "BBB    TXT",
           0x20, 11, 513}},
         16,
         {13, 11}},
        {"folders, labels, empty files and files without clusters tell nothing",
         {{"\xE5"
           "SUB       ",
           0x10, 40, 0},
          {"LABEL      ", 0x08, 0, 0},
          {"\xE5"
           "EMPTY  TXT",
           0x20, 0, 0},
          {"\xE5"
           "NOCLUS TXT",
           0x20, 50, 0},
          {"\xE5"
           "DATA   BIN",
           0x20, 60, 2000}},
         16,
         {64}},
        {"a cluster past two files counts once",
         {{"\xE5"
           "AAA    TXT",
           0x20, 20, 1024},
          {"\xE5"
           "BBB    TXT",
           0x20, 21, 512}},
         16,
         {22}},
        {"only the last files are asked, high cluster words kept",
         {{"\xE5"
           "AAA    TXT",
           0x20, 0x10005, 100},
          {"\xE5"
           "BBB    TXT",
           0x20, 0x20005, 100},
          {"\xE5"
           "CCC    TXT",
           0x20, 0x30005, 100}},
         2,
         {0x30006, 0x20006}},
    };
    // With 512-byte clusters each candidate is the first cluster plus the size rounded up to
    // clusters: 10 + 1 = 11 and 11 + 2 = 13 in the first case, 60 + 4 = 64 in the second, and 20 +
    // 2 and 21 + 1 both give 22 in the third.
    for (const auto& c : cases) {
        // 512 is the cluster size in bytes; fileCount caps how many of the last files are used, so
        // with 2 the first file's 0x10006 never appears.
        EXPECT_EQ(FolderContinuationCandidates(Unit(c.entries), 512, c.fileCount), c.expected)
            << c.what;
    }
}

}  // namespace
}  // namespace korvane::fat
