/*
 * Parses exFAT directory entries into EntrySet records. ParseEntrySets steps through the bytes 32
 * at a time and tries ReadSet at each file entry. A whole set goes to the visitor and is jumped
 * over; anything else moves on by one entry. ReadSet checks the secondary count, the in-use state
 * of every secondary, and the stream and name entries. It then decodes the attributes, cluster,
 * length, name, SetChecksum and timestamps. FindSystemFile separately scans a root directory for
 * the bitmap and up-case entries.
 */
#include "exfat/exfat_entry_set.h"

#include "platform/little_endian.h"
#include "platform/text_encoding.h"

namespace korvane::exfat {
namespace {

using platform::LoadLe16;
using platform::LoadLe32;
using platform::LoadLe64;

constexpr std::uint8_t kInUse = 0x80;
constexpr std::uint8_t kEndOfDirectory = 0x00;
constexpr std::uint8_t kFileType = 0x05;
constexpr std::uint8_t kStreamType = 0x40;
constexpr std::uint8_t kNameType = 0x41;
// Secondary entries have this bit of the type set, primary ones not.
constexpr std::uint8_t kSecondaryBit = 0x40;

constexpr std::size_t kSecondaryCount = 1;
constexpr std::size_t kSetChecksum = 2;
constexpr std::size_t kAttributes = 4;
constexpr std::size_t kCreated = 8;
constexpr std::size_t kModified = 12;
constexpr std::size_t kAccessed = 16;
constexpr std::size_t kCreatedFine = 20;
constexpr std::size_t kModifiedFine = 21;
constexpr std::size_t kCreatedZone = 22;
constexpr std::size_t kModifiedZone = 23;
constexpr std::size_t kAccessedZone = 24;
constexpr std::uint16_t kAttributeDirectory = 0x10;

constexpr std::size_t kNameLength = 3;
constexpr std::size_t kNameHash = 4;
constexpr std::size_t kSystemFileChecksum = 4;
constexpr std::size_t kNameUnitsPerEntry = 15;
constexpr std::size_t kNameFirstUnit = 2;
// A set needs at least a stream extension and one name entry; 18 secondaries hold a stream plus 17
// name entries, 255 units.
constexpr std::uint8_t kFewestSecondaries = 2;
constexpr std::uint8_t kMostSecondaries = 18;

// Clears the in-use bit so deleted and live types compare equal: 0x85 and 0x05 both give 0x05.
std::uint8_t TypeCode(std::uint8_t type) { return type & static_cast<std::uint8_t>(~kInUse); }

// A timestamp (seconds / 2 in bits 0-4, minutes 5-10, hours 11-15, day
// 16-20, month 21-24, years since 1980 25-31), its hundredths (0-199) and
// its zone byte (bit 7 set: bits 0-6 are a signed count of 15 minutes east
// of UTC). A zoned time is brought to UTC; a time without a zone is kept as
// it was written. 0 for a timestamp that is no valid date.
platform::FileTime Timestamp(std::uint32_t stamp, std::uint8_t hundredths, std::uint8_t zone) {
    // Seconds are stored in units of two, and hundredths add to them: a seconds field of 10 with
    // hundredths 150 gives second 21 and 500 milliseconds.
    platform::SystemTime calendar{static_cast<int>(1980 + (stamp >> 25)),
                                  static_cast<int>(stamp >> 21 & 15),
                                  static_cast<int>(stamp >> 16 & 31),
                                  static_cast<int>(stamp >> 11 & 31),
                                  static_cast<int>(stamp >> 5 & 63),
                                  static_cast<int>((stamp & 31) * 2 + hundredths / 100),
                                  hundredths % 100 * 10};
    platform::FileTime time = 0;
    if (!platform::SystemTimeToFileTime(calendar, time)) return 0;
    if ((zone & 0x80) != 0) {
        // Bit 6 is the sign of the seven-bit count: zone 0xF8 gives 0x78 - 128 = -8, two hours
        // west, so two hours are added to reach UTC.
        const int quarters = (zone & 0x40) != 0 ? (zone & 0x7F) - 128 : zone & 0x7F;
        // With 10,000,000 units per second, a quarter hour is 9,000,000,000 units.
        constexpr std::int64_t kQuarterHour = 15LL * 60 * 10'000'000;
        time = static_cast<platform::FileTime>(static_cast<std::int64_t>(time) -
                                               quarters * kQuarterHour);
    }
    return time;
}

// The set checksum over all its entries but the checksum field itself.
std::uint16_t SetChecksum(std::span<const std::uint8_t> set, bool deleted) {
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < set.size(); ++i) {
        if (i == kSetChecksum || i == kSetChecksum + 1) continue;
        std::uint8_t byte = set[i];
        // Only byte 0 of each 32-byte entry, its type, is changed; every other byte is summed as
        // stored.
        if (deleted && i % kEntryBytes == 0) byte |= kInUse;
        // The same rotate-and-add as the boot region checksum, in 16 bits.
        checksum = static_cast<std::uint16_t>(((checksum & 1) != 0 ? 0x8000 : 0) +
                                              (checksum >> 1) + byte);
    }
    return checksum;
}

// The set starting at offset, when its entries form a whole one.
std::optional<EntrySet> ReadSet(std::span<const std::uint8_t> bytes, std::size_t offset) {
    const std::span<const std::uint8_t> file = bytes.subspan(offset, kEntryBytes);
    const bool deleted = (file[0] & kInUse) == 0;
    const std::uint8_t secondaries = file[kSecondaryCount];
    if (secondaries < kFewestSecondaries || secondaries > kMostSecondaries) return std::nullopt;
    const std::size_t setBytes = (std::size_t{secondaries} + 1) * kEntryBytes;
    // ParseEntrySets calls this only with at least 32 bytes left after offset, so the subtraction
    // cannot wrap.
    if (bytes.size() - offset < setBytes) return std::nullopt;
    const std::span<const std::uint8_t> set = bytes.subspan(offset, setBytes);
    for (std::size_t at = kEntryBytes; at < setBytes; at += kEntryBytes) {
        const std::uint8_t type = set[at];
        // A set that mixes live and deleted entries is rejected, as is one with a primary entry
        // among its secondaries.
        if ((type & kInUse) == 0 ? !deleted : deleted) return std::nullopt;
        if ((type & kSecondaryBit) == 0) return std::nullopt;
    }
    const std::span<const std::uint8_t> stream = set.subspan(kEntryBytes, kEntryBytes);
    if (TypeCode(stream[0]) != kStreamType) return std::nullopt;
    const std::size_t nameLength = stream[kNameLength];
    const std::size_t nameEntries = (nameLength + kNameUnitsPerEntry - 1) / kNameUnitsPerEntry;
    // nameLength 20 needs two name entries, which with the stream need three secondaries, so a
    // count of 2 is refused.
    if (nameLength == 0 || nameEntries > secondaries - 1u) return std::nullopt;
    std::u16string name;
    for (std::size_t n = 0; n < nameEntries; ++n) {
        const std::span<const std::uint8_t> part = set.subspan((n + 2) * kEntryBytes, kEntryBytes);
        if (TypeCode(part[0]) != kNameType) return std::nullopt;
        // The last name entry is read only as far as nameLength: length 20 takes 15 units from the
        // first entry and 5 from the second.
        for (std::size_t u = 0; u < kNameUnitsPerEntry && name.size() < nameLength; ++u) {
            name.push_back(static_cast<char16_t>(LoadLe16(part, kNameFirstUnit + 2 * u)));
        }
    }
    EntrySet entrySet;
    entrySet.offset = offset;
    entrySet.streamOffset = offset + kEntryBytes;
    entrySet.deleted = deleted;
    entrySet.isFolder = (LoadLe16(file, kAttributes) & kAttributeDirectory) != 0;
    // A mismatch is only recorded; the set is still returned.
    entrySet.checksumMatches = SetChecksum(set, deleted) == LoadLe16(file, kSetChecksum);
    entrySet.noFatChain = (stream[kStreamFlags] & kStreamNoFatChain) != 0;
    entrySet.firstCluster = LoadLe32(stream, kStreamFirstCluster);
    entrySet.dataLength = LoadLe64(stream, kStreamDataLength);
    entrySet.nameHash = LoadLe16(stream, kNameHash);
    entrySet.created = Timestamp(LoadLe32(file, kCreated), file[kCreatedFine], file[kCreatedZone]);
    entrySet.modified =
        Timestamp(LoadLe32(file, kModified), file[kModifiedFine], file[kModifiedZone]);
    // The access time has no hundredths byte, so it keeps two-second resolution.
    entrySet.accessed = Timestamp(LoadLe32(file, kAccessed), 0, file[kAccessedZone]);
    entrySet.units = std::move(name);
    // The name shows up to a NUL unit, which no exFAT name holds.
    entrySet.name = platform::Utf16ToUtf8(
        std::u16string_view(entrySet.units).substr(0, entrySet.units.find(u'\0')));
    return entrySet;
}

}  // namespace

bool IsStreamEntry(std::span<const std::uint8_t> entry) {
    return entry.size() >= kEntryBytes && TypeCode(entry[0]) == kStreamType;
}

bool ParseEntrySets(std::span<const std::uint8_t> bytes,
                    const std::function<void(const EntrySet&)>& visit) {
    std::size_t offset = 0;
    // A trailing piece shorter than 32 bytes is left unread, and the result is true, as when the
    // bytes simply run out.
    while (bytes.size() - offset >= kEntryBytes) {
        const std::uint8_t type = bytes[offset];
        // Only type 0x00 ends the directory; deleted file entries have nonzero types and go
        // through ReadSet like live ones.
        if (type == kEndOfDirectory) return false;
        std::optional<EntrySet> set;
        if (TypeCode(type) == kFileType) set = ReadSet(bytes, offset);
        if (!set) {
            offset += kEntryBytes;
            continue;
        }
        visit(*set);
        // Skips the file entry and all its secondaries: a count of 3 moves 128 bytes on.
        offset += (std::size_t{bytes[offset + kSecondaryCount]} + 1) * kEntryBytes;
    }
    return true;
}

std::optional<SystemFile> FindSystemFile(std::span<const std::uint8_t> rootBytes,
                                         std::uint8_t type) {
    for (std::size_t offset = 0; rootBytes.size() - offset >= kEntryBytes; offset += kEntryBytes) {
        const std::span<const std::uint8_t> entry = rootBytes.subspan(offset, kEntryBytes);
        if (entry[0] == kEndOfDirectory) break;
        // The type is compared whole, so only in-use entries match; a deleted bitmap entry (0x01)
        // is passed over.
        if (entry[0] == type) {
            // These entries keep their cluster and length at the same offsets as a stream
            // extension, so the stream constants are reused.
            return SystemFile{LoadLe32(entry, kStreamFirstCluster),
                              LoadLe64(entry, kStreamDataLength),
                              LoadLe32(entry, kSystemFileChecksum)};
        }
    }
    return std::nullopt;
}

}  // namespace korvane::exfat
