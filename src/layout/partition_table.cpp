/*
 * Finds and reads a disk's partition table, MBR or GPT, through a caller-supplied byte reader, and
 * names partition types for listings. ReadPartitionTable builds a single-use TableReader whose
 * Read looks at sector 0. A valid MBR that is not protective is walked slot by slot and through
 * its chain of extended boot records; otherwise a GPT is looked for, primary before backup, with
 * 512- and then 4,096-byte sectors. Every partition goes through Add, which needs the table's
 * sector size and disk size set first. Finish then sorts the partitions, notes overlaps and lists
 * uncovered stretches, and problems become sentences in the table's notes rather than errors.
 */
#include "layout/partition_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>

#include "layout/file_system_recognition.h"
#include "platform/little_endian.h"
#include "platform/text_encoding.h"

namespace korvane::layout {
namespace {

using platform::LoadLe32;
using platform::LoadLe64;

// An MBR or extended boot record is always read as 512 bytes, whatever the sector size; its four
// 16-byte slots start at byte 446.
constexpr std::size_t kMbrBytes = 512;
constexpr std::size_t kMbrEntriesOffset = 446;
constexpr std::size_t kMbrEntryBytes = 16;
// A slot of this type marks the MBR as protective, which sends Read to the GPT.
constexpr std::uint8_t kProtectiveType = 0xEE;
constexpr std::size_t kGptHeaderMinBytes = 92;
// GPT headers shorter than 92 bytes and entries shorter than 128 bytes are refused; the name
// field, 36 UTF-16 units from byte 56, ends exactly at byte 128.
constexpr std::size_t kGptEntryMinBytes = 128;
constexpr std::size_t kGptNameOffset = 56;
constexpr std::size_t kGptNameUnits = 36;

std::string Number(std::uint64_t value) { return std::to_string(value); }

bool HasBootSignature(std::span<const std::uint8_t> sector) {
    // False for any buffer shorter than 512 bytes, so bytes 510 and 511 are never read out of
    // range.
    return sector.size() >= kMbrBytes && sector[510] == 0x55 && sector[511] == 0xAA;
}

// Slots of these types are followed as extended partitions rather than added as partitions.
bool IsExtendedType(std::uint8_t type) { return type == 0x05 || type == 0x0F || type == 0x85; }

// The CRC-32 (IEEE 802.3, reflected) a GPT keeps of its header and array.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is XORed in only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// One 16-byte MBR slot as read: boot status, type code, and the first sector and length, each
// taken from a 32-bit little-endian field.
struct MbrSlot {
    std::uint8_t status = 0;
    std::uint8_t type = 0;
    std::uint64_t start = 0;  // relative, in sectors
    std::uint64_t count = 0;
};

// No bounds are checked: the caller must pass a buffer of at least 512 bytes and a slot below 4.
MbrSlot LoadSlot(std::span<const std::uint8_t> sector, std::size_t slot) {
    const std::uint8_t* entry = sector.data() + kMbrEntriesOffset + slot * kMbrEntryBytes;
    return {entry[0], entry[4], LoadLe32(entry + 8), LoadLe32(entry + 12)};
}

// A volume's own boot sector ends in 55 AA as an MBR does: it is no table.
bool StartsWithVolume(std::span<const std::uint8_t> sector) {
    // Compared at byte 3 over 8 bytes; the sector is at least 512 bytes here because
    // HasBootSignature is tested first in Read.
    static constexpr char kExfatName[] = "EXFAT   ";
    return IsNtfsBootSector(sector) || IsFatBootSector(sector) || IsEncryptedVolume(sector) ||
           std::memcmp(sector.data() + 3, kExfatName, 8) == 0;
}

// Reads one table: construct it, call Read once, and take the result, since Finish moves table_
// out. It keeps a reference to the reader, so it must not outlive the reader it was given.
class TableReader {
public:
    TableReader(const DiskBytesReader& read, std::uint64_t diskBytes)
        : read_(read), diskBytes_(diskBytes) {}

    PartitionTable Read(std::uint32_t mbrSectorSize) {
        std::vector<std::uint8_t> mbr(kMbrBytes);
        // A disk shorter than one MBR, or one whose first 512 bytes cannot be read, yields the
        // empty table with scheme kNone and no notes, without going through Finish.
        if (diskBytes_ < kMbrBytes || !read_(0, mbr)) return table_;
        // The MBR is believed only when it has its signature, when sector 0 is not a file system's
        // own boot sector, and when its slots look like partition entries.
        const bool mbrValid = HasBootSignature(mbr) && !StartsWithVolume(mbr) && SlotsValid(mbr);
        bool protective = false;
        // The protective type is only looked for in a valid MBR; any one of the four slots
        // carrying it is enough.
        for (std::size_t slot = 0; slot < 4 && mbrValid; ++slot) {
            protective = protective || LoadSlot(mbr, slot).type == kProtectiveType;
        }
        // A protective MBR says nothing of the partitions but that a GPT
        // holds them; a disk whose MBR was wiped may still have its GPT.
        if (protective || !mbrValid) {
            // If neither GPT copy is read, scheme stays kNone and diskSectors stays 0, so Finish
            // finds no partitions and no free stretch.
            ReadGpt(protective);
            return Finish();
        }
        // A valid, non-protective MBR is taken as it stands; no GPT is then looked for.
        ReadMbr(mbr, mbrSectorSize);
        return Finish();
    }

private:
    // Every status byte must be 0x00 or 0x80, and at least one slot must have a type; an empty
    // slot table fails, and the GPT is then looked for instead.
    static bool SlotsValid(std::span<const std::uint8_t> mbr) {
        bool any = false;
        for (std::size_t slot = 0; slot < 4; ++slot) {
            const MbrSlot entry = LoadSlot(mbr, slot);
            if (entry.status != 0x00 && entry.status != 0x80) return false;
            any = any || entry.type != 0;
        }
        return any;
    }

    bool ReadAt(std::uint64_t offset, std::vector<std::uint8_t>& bytes) {
        // Tests the room left after offset rather than offset + size, so a huge offset cannot wrap
        // around; the reader is never asked for bytes beyond diskBytes_.
        return offset <= diskBytes_ && bytes.size() <= diskBytes_ - offset && read_(offset, bytes);
    }

    void Note(std::string text) { table_.notes.push_back(std::move(text)); }

    // Adds a partition, cut at the end of the disk; one that starts past it
    // is left out.
    void Add(PartitionEntry entry) {
        const std::uint64_t diskSectors = table_.diskSectors;
        const std::string name = "partition " + Number(entry.number);
        if (entry.firstSector >= diskSectors) {
            Note(name + " starts at sector " + Number(entry.firstSector) +
                 ", past the end of the disk (" + Number(diskSectors) +
                 " sectors); it is left out");
            return;
        }
        // Compared against the sectors left rather than the sum, so first + count cannot overflow
        // in the test.
        if (entry.sectorCount > diskSectors - entry.firstSector) {
            Note(name + " ends at sector " + Number(entry.firstSector + entry.sectorCount) +
                 ", past the end of the disk (" + Number(diskSectors) +
                 " sectors); only the sectors up to the end are read");
            entry.sectorCount = diskSectors - entry.firstSector;
        }
        table_.partitions.push_back(std::move(entry));
    }

    void ReadMbr(std::span<const std::uint8_t> mbr, std::uint32_t sectorSize) {
        table_.scheme = PartitionScheme::kMbr;
        table_.sectorSize = sectorSize;
        // The sector size is never 0 here (see ReadPartitionTable), and an MBR disk's size in
        // sectors follows the size the caller assumes.
        table_.diskSectors = diskBytes_ / sectorSize;
        for (std::uint32_t slot = 0; slot < 4; ++slot) {
            const MbrSlot entry = LoadSlot(mbr, slot);
            // Type 0 marks an empty slot and is passed over silently; slot numbers 1 to 4 stay as
            // they are.
            if (entry.type == 0) continue;
            // A start of 0 would place the partition over the MBR itself; such slots, and slots
            // with no sectors, are noted and dropped.
            if (entry.start == 0 || entry.count == 0) {
                Note("partition " + Number(slot + 1) + " has " +
                     (entry.count == 0 ? "no sectors" : "its start at sector 0") +
                     "; it is left out");
                continue;
            }
            if (IsExtendedType(entry.type)) {
                // An extended slot is not listed itself; its logical drives are, numbered from 5.
                ReadLogicalDrives(entry.start);
                continue;
            }
            Add({.number = slot + 1,
                 .firstSector = entry.start,
                 .sectorCount = entry.count,
                 .mbrType = entry.type});
        }
    }

    // The chain of extended boot records: each holds one logical drive
    // (placed from itself) and the link to the next (placed from the start
    // of the extended partition).
    void ReadLogicalDrives(std::uint64_t extendedStart) {
        const std::uint32_t sectorSize = table_.sectorSize;
        // Records already read: a link back to any of them ends the chain, so a looping chain
        // cannot run forever.
        std::set<std::uint64_t> visited;
        // Example: with the extended partition at sector 2,048, the first record is read there; a
        // drive slot starting at 63 puts the drive at 2,111, and a link slot starting at 4,096
        // puts the next record at 6,144.
        std::uint64_t record = extendedStart;
        std::uint32_t number = 5;
        std::vector<std::uint8_t> sector(kMbrBytes);
        while (true) {
            // Checked before the insert, so at most kMaxLogicalDrives records are read, however
            // long the chain.
            if (visited.size() == kMaxLogicalDrives) {
                Note("the extended partition holds more than " + Number(kMaxLogicalDrives) +
                     " logical drives; the rest are left out");
                return;
            }
            if (!visited.insert(record).second) {
                Note("the chain of logical drives loops back to sector " + Number(record) +
                     "; it is followed no further");
                return;
            }
            // The sector test comes first, so record * sectorSize stays within diskBytes_ and
            // cannot overflow; every record must carry the signature.
            if (record >= table_.diskSectors || !ReadAt(record * sectorSize, sector) ||
                !HasBootSignature(sector)) {
                Note("the extended boot record at sector " + Number(record) +
                     (record >= table_.diskSectors ? " lies past the end of the disk"
                                                   : " cannot be read or has no signature") +
                     "; the chain of logical drives ends there");
                return;
            }
            const MbrSlot drive = LoadSlot(sector, 0);
            // A record whose first slot is empty, has no sectors or is itself extended adds no
            // drive, but its link is still followed; numbers advance only for drives added.
            if (drive.type != 0 && drive.count != 0 && !IsExtendedType(drive.type)) {
                Add({.number = number++,
                     .firstSector = record + drive.start,
                     .sectorCount = drive.count,
                     .mbrType = drive.type});
            }
            const MbrSlot link = LoadSlot(sector, 1);
            // The second slot must be an extended type with sectors for the chain to go on;
            // anything else ends it without a note.
            if (!IsExtendedType(link.type) || link.count == 0) return;
            record = extendedStart + link.start;
        }
    }

    // Fields kept from a header that passed every check in LoadGptHeader.
    struct GptHeader {
        std::uint64_t alternate = 0;
        std::uint64_t entriesSector = 0;
        std::uint32_t entryCount = 0;
        std::uint32_t entryBytes = 0;
        std::uint32_t entriesCrc = 0;
    };

    // The header at this sector, or why it is not one.
    std::optional<GptHeader> LoadGptHeader(std::uint64_t sector, std::uint32_t sectorSize,
                                           std::string& why) {
        // One sector of the size being tried is read; with 4,096-byte sectors, sector 1 starts at
        // byte 4,096.
        std::vector<std::uint8_t> bytes(sectorSize);
        if (!ReadAt(sector * sectorSize, bytes)) {
            why = "cannot be read";
            return std::nullopt;
        }
        if (std::memcmp(bytes.data(), "EFI PART", 8) != 0) {
            why = "has no GPT signature";
            return std::nullopt;
        }
        const std::uint32_t headerBytes = LoadLe32(bytes.data() + 12);
        // The declared size must cover every field read below, up to byte 92, and fit in the
        // buffer, because the checksum is taken over exactly that many bytes.
        if (headerBytes < kGptHeaderMinBytes || headerBytes > sectorSize) {
            why = "declares a header of " + Number(headerBytes) + " bytes";
            return std::nullopt;
        }
        const std::uint32_t storedCrc = LoadLe32(bytes.data() + 16);
        // The checksum is defined with its own field zeroed, so the field is cleared in the buffer
        // before hashing.
        std::memset(bytes.data() + 16, 0, 4);
        if (Crc32(std::span(bytes.data(), headerBytes)) != storedCrc) {
            why = "has a wrong checksum";
            return std::nullopt;
        }
        // The header's own-sector field is compared with the sector number in the size being
        // tried, so a header that belongs at another place is refused.
        if (LoadLe64(bytes.data() + 24) != sector) {
            why = "names another sector as its own";
            return std::nullopt;
        }
        const GptHeader header{.alternate = LoadLe64(bytes.data() + 32),
                               .entriesSector = LoadLe64(bytes.data() + 72),
                               .entryCount = LoadLe32(bytes.data() + 80),
                               .entryBytes = LoadLe32(bytes.data() + 84),
                               .entriesCrc = LoadLe32(bytes.data() + 88)};
        // Entries must be at least 128 bytes, enough for the type, the sector range and the name
        // read by TakeGptEntries, and a multiple of 8.
        if (header.entryBytes < kGptEntryMinBytes || header.entryBytes % 8 != 0) {
            why = "declares entries of " + Number(header.entryBytes) + " bytes";
            return std::nullopt;
        }
        // The product is taken in 64 bits, so two 32-bit fields cannot wrap, and the cap bounds
        // the array allocated in LoadGptEntries. Example: 128 entries of 128 bytes make 16,384
        // bytes and pass; with 128-byte entries the message names 8,192 as the most read.
        if (std::uint64_t{header.entryCount} * header.entryBytes > kMaxGptEntryBytes) {
            why = "declares " + Number(header.entryCount) + " entries of " +
                  Number(header.entryBytes) + " bytes, more than the " +
                  Number(kMaxGptEntryBytes / header.entryBytes) + " read";
            return std::nullopt;
        }
        return header;
    }

    // The entry array of a header, or why it is not to be used.
    std::optional<std::vector<std::uint8_t>> LoadGptEntries(const GptHeader& header,
                                                            std::uint32_t sectorSize,
                                                            std::string& why) {
        std::vector<std::uint8_t> entries(std::size_t{header.entryCount} * header.entryBytes);
        // The array must start inside the disk, and ReadAt must find room for all of it; since
        // entriesSector is below the disk's sector count, the multiplication stays below
        // diskBytes_.
        if (header.entriesSector >= diskBytes_ / sectorSize ||
            !ReadAt(header.entriesSector * sectorSize, entries)) {
            why = "has its entries at sector " + Number(header.entriesSector) +
                  ", which cannot be read";
            return std::nullopt;
        }
        // The checksum covers the whole declared array, unused entries included.
        if (Crc32(entries) != header.entriesCrc) {
            why = "has entries with a wrong checksum";
            return std::nullopt;
        }
        return entries;
    }

    void TakeGptEntries(std::span<const std::uint8_t> entries, std::uint32_t entryBytes) {
        // Steps entryBytes at a time; entries.size() is entryCount * entryBytes, so each entry
        // read lies wholly inside the array.
        for (std::size_t index = 0; index * entryBytes < entries.size(); ++index) {
            const std::uint8_t* entry = entries.data() + index * entryBytes;
            PartitionEntry partition;
            std::memcpy(partition.gptType.data(), entry, 16);
            // A type of all zeros marks an unused slot; it is skipped, but numbers keep the array
            // index, so they may have gaps.
            if (std::all_of(partition.gptType.begin(), partition.gptType.end(),
                            [](std::uint8_t byte) { return byte == 0; })) {
                continue;
            }
            partition.number = static_cast<std::uint32_t>(index + 1);
            const std::uint64_t first = LoadLe64(entry + 32);
            const std::uint64_t last = LoadLe64(entry + 40);
            if (last < first) {
                Note("partition " + Number(partition.number) + " ends at sector " + Number(last) +
                     ", before its start at " + Number(first) + "; it is left out");
                continue;
            }
            partition.firstSector = first;
            // The last sector is inclusive, so the count is last - first + 1; when last is
            // UINT64_MAX that sum could wrap to 0, so one sector is given up instead, and Add cuts
            // the range to the disk anyway.
            partition.sectorCount = last == UINT64_MAX ? last - first : last - first + 1;
            partition.name = platform::Utf16LeToUtf8(entry + kGptNameOffset, kGptNameUnits);
            // Cuts the name at its first NUL, dropping the padding of the fixed 36-unit field.
            partition.name.resize(std::strlen(partition.name.c_str()));
            Add(std::move(partition));
        }
    }

    // One GPT, primary or backup, in one sector size; true when read.
    bool ReadGptCopy(std::uint64_t sector, std::uint32_t sectorSize, const std::string& which,
                     std::vector<std::string>& failures) {
        // Whichever load fails fills why; a failed header leaves entries empty, so one message
        // covers both steps.
        std::string why;
        std::optional<GptHeader> header = LoadGptHeader(sector, sectorSize, why);
        std::optional<std::vector<std::uint8_t>> entries;
        if (header) entries = LoadGptEntries(*header, sectorSize, why);
        if (!entries) {
            failures.push_back("the " + which + " GPT header at sector " + Number(sector) + " (" +
                               Number(sectorSize) + "-byte sectors) " + why);
            return false;
        }
        // Scheme, sector size and disk size are set before the entries are taken, because Add
        // trims against table_.diskSectors.
        table_.scheme = PartitionScheme::kGpt;
        table_.sectorSize = sectorSize;
        table_.diskSectors = diskBytes_ / sectorSize;
        TakeGptEntries(*entries, header->entryBytes);
        return true;
    }

    // The primary header follows the MBR in the disk's first sector of
    // either size; the backup fills the last sector.
    bool ReadGpt(bool protective) {
        std::vector<std::string> failures;
        // Sector 1 is tried with 512-byte sectors first, then with 4,096-byte ones; the first copy
        // that passes every check wins.
        for (const std::uint32_t sectorSize : {512u, 4096u}) {
            if (ReadGptCopy(1, sectorSize, "primary", failures)) return true;
        }
        for (const std::uint32_t sectorSize : {512u, 4096u}) {
            // last is the disk's sector count, so last - 1 is its final sector; last >= 2 keeps
            // the backup off sector 0.
            const std::uint64_t last = diskBytes_ / sectorSize;
            if (last >= 2 && ReadGptCopy(last - 1, sectorSize, "backup", failures)) {
                // Both primary attempts have failed by now, so failures holds at least two
                // messages, and front() is the one for 512-byte sectors.
                Note(failures.front() + "; the backup GPT at the end of the disk was read");
                return true;
            }
        }
        // Without a protective MBR a missing GPT just means no table, so failures are reported
        // only when the MBR announced one.
        if (protective) {
            for (std::string& failure : failures) Note(std::move(failure));
            Note("the protective MBR announces a GPT, but neither GPT header is usable");
        }
        return false;
    }

    PartitionTable Finish() {
        std::vector<PartitionEntry>& parts = table_.partitions;
        // A stable sort, so partitions starting at the same sector keep their table order.
        std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) {
            return a.firstSector < b.firstSector;
        });
        // The smallest stretch listed, in sectors: 2,048 with 512-byte sectors, 256 with 4,096.
        const std::uint64_t smallest = kSmallestFreeStretch / table_.sectorSize;
        // First sector after every partition so far; the first MiB holds the
        // table and the gap partitions leave for alignment.
        std::uint64_t covered = std::min(smallest, table_.diskSectors);
        // The partition whose end last raised covered, named in overlap notes.
        const PartitionEntry* reaching = nullptr;
        for (const PartitionEntry& part : parts) {
            // An overlap is noted only against a partition seen before; a partition starting
            // inside the first MiB with none before it gets no note.
            if (reaching != nullptr && part.firstSector < covered) {
                Note("partitions " + Number(reaching->number) + " and " + Number(part.number) +
                     " overlap from sector " + Number(part.firstSector) +
                     "; each is read as its table entry says");
            } else if (part.firstSector > covered && part.firstSector - covered >= smallest) {
                table_.free.push_back({covered, part.firstSector - covered});
            }
            // Add keeps first + count within the disk, so this sum cannot overflow; covered only
            // grows, so a partition nested inside an earlier one does not shorten it.
            if (part.firstSector + part.sectorCount > covered) {
                covered = part.firstSector + part.sectorCount;
                reaching = &part;
            }
        }
        if (table_.diskSectors > covered && table_.diskSectors - covered >= smallest) {
            table_.free.push_back({covered, table_.diskSectors - covered});
        }
        return std::move(table_);
    }

    const DiskBytesReader& read_;
    std::uint64_t diskBytes_;
    PartitionTable table_;
};

std::string GuidText(const std::array<std::uint8_t, 16>& guid) {
    // 36 characters and the terminating NUL; the first three fields are stored little-endian and
    // printed as numbers, and the last eight bytes are printed in stored order.
    char text[37];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  LoadLe32(guid.data()), platform::LoadLe16(guid.data() + 4),
                  platform::LoadLe16(guid.data() + 6), guid[8], guid[9], guid[10], guid[11],
                  guid[12], guid[13], guid[14], guid[15]);
    return text;
}

}  // namespace

PartitionTable ReadPartitionTable(const DiskBytesReader& read, std::uint64_t diskBytes,
                                  std::uint32_t mbrSectorSize) {
    // An mbrSectorSize of 0 is taken as 512, which keeps the division in ReadMbr away from zero.
    return TableReader(read, diskBytes).Read(mbrSectorSize == 0 ? 512 : mbrSectorSize);
}

// A GPT entry gets a known name for its type GUID, or else the GUID text itself; an MBR entry gets
// a known name with its code, or else only the code.
std::string PartitionTypeName(PartitionScheme scheme, const PartitionEntry& entry) {
    if (scheme == PartitionScheme::kGpt) {
        static constexpr std::pair<const char*, const char*> kGptTypes[] = {
            {"EBD0A0A2-B9E5-4433-87C0-68B6B72699C7", "Microsoft basic data"},
            {"E3C9E316-0B5C-4DB8-817D-F92DF00215AE", "Microsoft reserved"},
            {"DE94BBA4-06D1-4D40-A16A-BFD50179D6AC", "Windows recovery"},
            {"C12A7328-F81F-11D2-BA4B-00A0C93EC93B", "EFI system"},
            {"0FC63DAF-8483-4772-8E79-3D69D8477DE4", "Linux filesystem"},
            {"0657FD6D-A4AB-43C4-84E5-0933C84B4F4F", "Linux swap"},
        };
        const std::string guid = GuidText(entry.gptType);
        for (const auto& [known, name] : kGptTypes) {
            if (guid == known) return name;
        }
        return guid;
    }
    static constexpr std::pair<std::uint8_t, const char*> kMbrTypes[] = {
        {0x01, "FAT12"},      {0x04, "FAT16 <32M"}, {0x06, "FAT16"},     {0x07, "NTFS/exFAT"},
        {0x0B, "FAT32"},      {0x0C, "FAT32 LBA"},  {0x0E, "FAT16 LBA"}, {0x82, "Linux swap"},
        {0x83, "Linux"},      {0x8E, "Linux LVM"},  {0xA5, "FreeBSD"},   {0xEF, "EFI system"},
        {0xFD, "Linux RAID"},
    };
    char code[8];
    // Two lowercase hex digits after 0x; the buffer holds them and the NUL.
    std::snprintf(code, sizeof code, "0x%02x", entry.mbrType);
    for (const auto& [type, name] : kMbrTypes) {
        if (type == entry.mbrType) return std::string(name) + " (" + code + ")";
    }
    return std::string("type ") + code;
}

}  // namespace korvane::layout
