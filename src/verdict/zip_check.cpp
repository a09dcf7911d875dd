/*
 * Checks a ZIP archive by unpacking every entry. FindDirectory finds the end record in the file's
 * tail, follows the ZIP64 records when a field is saturated, and works out how far the whole
 * archive lies later than it claims. CheckZip walks the central entries and fills an Entry from
 * the fixed fields and the ZIP64 extra field. CheckEntry then finds the local header and streams
 * the data through Store or Inflate while computing CRC and length. A damaged entry ends the
 * check, and an unknown entry lowers the result to unknown.
 */
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/little_endian.h"
#include "verdict/format_checks.h"
#include "verdict/inflate_range.h"

namespace korvane::verdict {
namespace {

using platform::LoadLe16;
using platform::LoadLe32;
using platform::LoadLe64;

constexpr std::size_t kEndRecordSize = 22;
// The largest comment a 16-bit length allows, so the tail always covers the end record with any
// comment.
constexpr std::size_t kLongestComment = 0xFFFF;
// The ZIP64 locator sits directly before the end record.
constexpr std::size_t kLocatorSize = 20;
constexpr std::size_t kCentralEntrySize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
// A saturated 32-bit field means the real value is in a ZIP64 record.
constexpr std::uint32_t kAll32 = 0xFFFFFFFF;

// Where the central directory is and how many entries it has. Its offset is
// where the archive says; shift is how much later the directory really
// lies (an archive after a self-extractor), which moves every entry alike.
struct Directory {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t entries = 0;
    std::uint64_t shift = 0;
};

struct Entry {
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t packedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t localOffset = 0;
};

bool HasSignature(const std::uint8_t* bytes, std::uint8_t third, std::uint8_t fourth) {
    return bytes[0] == 'P' && bytes[1] == 'K' && bytes[2] == third && bytes[3] == fourth;
}

// Reads the end record (the last one whose comment fits in the file) and,
// where its fields overflow, the ZIP64 end record it points to.
std::optional<Directory> FindDirectory(FileReader& file) {
    const std::uint64_t tail =
        std::min<std::uint64_t>(file.Size(), kEndRecordSize + kLongestComment);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(tail));
    const std::uint64_t tailStart = file.Size() - tail;
    // A tail shorter than 22 bytes cannot hold an end record.
    if (!file.ReadExactly(tailStart, bytes) || tail < kEndRecordSize) return std::nullopt;
    // The scan runs backward from the last place a 22-byte record fits, down to 0, so the latest
    // record wins.
    for (std::size_t at = bytes.size() - kEndRecordSize + 1; at-- > 0;) {
        const std::uint8_t* record = bytes.data() + at;
        if (!HasSignature(record, 5, 6) ||
            at + kEndRecordSize + LoadLe16(record + 20) > bytes.size()) {
            continue;
        }
        std::uint64_t recordOffset = tailStart + at;
        Directory directory{.offset = LoadLe32(record + 16),
                            .size = LoadLe32(record + 12),
                            .entries = LoadLe16(record + 10)};
        if (directory.offset == kAll32 || directory.size == kAll32 ||
            directory.entries == 0xFFFF) {
            std::array<std::uint8_t, kLocatorSize> locator{};
            std::array<std::uint8_t, 56> end64{};
            // Bytes 8 to 15 of the locator hold the offset of the ZIP64 end record.
            if (recordOffset < kLocatorSize ||
                !file.ReadExactly(recordOffset - kLocatorSize, locator) ||
                !HasSignature(locator.data(), 6, 7) ||
                !file.ReadExactly(LoadLe64(locator.data() + 8), end64) ||
                !HasSignature(end64.data(), 6, 6)) {
                return std::nullopt;
            }
            // From here on, the shift is measured from the ZIP64 end record.
            recordOffset = LoadLe64(locator.data() + 8);
            directory = {.offset = LoadLe64(end64.data() + 48),
                         .size = LoadLe64(end64.data() + 40),
                         .entries = LoadLe64(end64.data() + 32)};
        }
        // The directory must end at or before the record. The comparisons are written so the
        // subtraction cannot underflow.
        if (directory.size > recordOffset || directory.offset > recordOffset - directory.size) {
            return std::nullopt;
        }
        // For example, a directory claiming offset 100 with size 50, found before a record at
        // 1150, gives a shift of 1000.
        directory.shift = recordOffset - directory.size - directory.offset;
        return directory;
    }
    return std::nullopt;
}

// The ZIP64 extra field gives, in this order, the fields the central entry
// marks as overflowing.
void ApplyZip64Extra(std::span<const std::uint8_t> extra, Entry& entry) {
    // Each extra block is an id and a length followed by that many bytes.
    for (std::size_t at = 0; at + 4 <= extra.size();) {
        const std::uint16_t id = LoadLe16(extra, at);
        const std::uint16_t length = LoadLe16(extra, at + 2);
        if (id == 0x0001) {
            std::size_t field = at + 4;
            for (std::uint64_t* value : {&entry.size, &entry.packedSize, &entry.localOffset}) {
                // Only saturated fields take 8 bytes, and only within this block's length; when
                // just localOffset is saturated, it is the first value.
                if (*value == kAll32 && field + 8 <= at + 4 + length) {
                    *value = LoadLe64(extra, field);
                    field += 8;
                }
            }
            // Only the first 0x0001 block is used.
            return;
        }
        at += 4 + std::size_t{length};
    }
}

// The CRC32 and length of what an entry's data unpacks to, or nothing when
// the data does not unpack.
struct Unpacked {
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
};

std::optional<Unpacked> Store(FileReader& file, std::uint64_t offset, std::uint64_t length) {
    Unpacked unpacked{.size = length};
    // crc32 with no data gives the starting CRC.
    uLong crc = crc32(0L, nullptr, 0);
    if (!file.Stream(offset, length, [&crc](std::span<const std::uint8_t> bytes) {
            crc = crc32(crc, bytes.data(), static_cast<uInt>(bytes.size()));
        })) {
        return std::nullopt;
    }
    unpacked.crc = static_cast<std::uint32_t>(crc);
    return unpacked;
}

std::optional<Unpacked> Inflate(FileReader& file, std::uint64_t offset, std::uint64_t length) {
    uLong crc = crc32(0L, nullptr, 0);
    const Inflated inflated =
        InflateRange(file, offset, length, -15, [&crc](std::span<const std::uint8_t> bytes) {
            crc = crc32(crc, bytes.data(), static_cast<uInt>(bytes.size()));
            return true;
        });
    // Deflate data that does not finish counts as damaged.
    if (!inflated.complete) return std::nullopt;
    return Unpacked{.crc = static_cast<std::uint32_t>(crc), .size = inflated.size};
}

// Intact when the entry's data unpacks to its CRC32 and length; unknown for
// an encrypted entry or a method other than store and deflate.
Verdict CheckEntry(FileReader& file, const Entry& entry, std::uint64_t shift) {
    constexpr std::uint16_t kEncrypted = 0x0001;
    // Bit 0 of the flags marks encryption; 0 is store and 8 is deflate.
    if ((entry.flags & kEncrypted) != 0 || (entry.method != 0 && entry.method != 8)) {
        return Verdict::kUnknown;
    }
    std::array<std::uint8_t, kLocalHeaderSize> local{};
    const std::uint64_t localOffset = entry.localOffset + shift;
    if (!file.ReadExactly(localOffset, local) || !HasSignature(local.data(), 3, 4)) {
        return Verdict::kDamaged;
    }
    // The name length and extra length are taken from the local header, which may differ from the
    // central entry's.
    const std::uint64_t data =
        localOffset + kLocalHeaderSize + LoadLe16(local.data() + 26) + LoadLe16(local.data() + 28);
    const std::optional<Unpacked> unpacked = entry.method == 0
                                                 ? Store(file, data, entry.packedSize)
                                                 : Inflate(file, data, entry.packedSize);
    return unpacked && unpacked->crc == entry.crc && unpacked->size == entry.size
               ? Verdict::kIntact
               : Verdict::kDamaged;
}

}  // namespace

Verdict CheckZip(FileReader& file) {
    const std::optional<Directory> directory = FindDirectory(file);
    if (!directory) return Verdict::kDamaged;
    Verdict verdict = Verdict::kIntact;
    // The loop starts where the directory really lies, with the shift added.
    std::uint64_t at = directory->offset + directory->shift;
    const std::uint64_t end = at + directory->size;
    for (std::uint64_t index = 0; index < directory->entries; ++index) {
        std::array<std::uint8_t, kCentralEntrySize> central{};
        // at never passes end (see the check below), so end - at cannot underflow.
        if (end - at < kCentralEntrySize || !file.ReadExactly(at, central) ||
            !HasSignature(central.data(), 1, 2)) {
            return Verdict::kDamaged;
        }
        Entry entry{.flags = LoadLe16(central.data() + 8),
                    .method = LoadLe16(central.data() + 10),
                    .crc = LoadLe32(central.data() + 16),
                    .packedSize = LoadLe32(central.data() + 20),
                    .size = LoadLe32(central.data() + 24),
                    .localOffset = LoadLe32(central.data() + 42)};
        const std::uint16_t nameLength = LoadLe16(central.data() + 28);
        std::vector<std::uint8_t> extra(LoadLe16(central.data() + 30));
        // The extra field follows the name.
        if (!file.ReadExactly(at + kCentralEntrySize + nameLength, extra)) {
            return Verdict::kDamaged;
        }
        ApplyZip64Extra(extra, entry);
        // The next entry starts after the name, the extra field and the comment, whose length is
        // at offset 32.
        at += kCentralEntrySize + nameLength + extra.size() + LoadLe16(central.data() + 32);
        if (at > end) return Verdict::kDamaged;
        const Verdict entryVerdict = CheckEntry(file, entry, directory->shift);
        if (entryVerdict == Verdict::kDamaged) return Verdict::kDamaged;
        // An unknown entry does not stop the walk, because a later entry may still be damaged.
        if (entryVerdict == Verdict::kUnknown) verdict = Verdict::kUnknown;
    }
    return verdict;
}

}  // namespace korvane::verdict
