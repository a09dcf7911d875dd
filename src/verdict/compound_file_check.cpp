/*
 * Judges a compound file intact when its header, its allocation tables and every stream's sector
 * chain fit within the file. ReadHeader checks the header fields and gathers the allocation-table
 * sectors, first from the header and then from its list chain. It then checks the mini table's own
 * chain. CheckDirectory walks the directory chain: the root entry's size sets how many mini
 * sectors exist, and each stream's chain must match its declared size. ReadHeader must run first,
 * because Chain depends on the sector size, the sector count and the gathered table sectors.
 */
#include <array>
#include <optional>
#include <vector>

#include "platform/little_endian.h"
#include "verdict/format_checks.h"

namespace korvane::verdict {
namespace {

using platform::LoadLe16;
using platform::LoadLe32;
using platform::LoadLe64;

// A chain ends at this entry; any entry above kLastSectorNumber is not a sector number, so a chain
// that meets one fails.
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kLastSectorNumber = 0xFFFFFFFA;
// The header itself holds this many allocation-table sector numbers, from 0x4C to its end at 0x4C
// + 109 * 4 = 512; any more come from the list chain.
constexpr std::size_t kHeaderFatEntries = 109;
constexpr std::size_t kDirectoryEntrySize = 128;
// Streams below miniCutoff_ are counted in mini sectors of this size, which are held inside the
// root entry's stream.
constexpr std::uint64_t kMiniSectorSize = 64;

// A compound file as its header describes it, with the sectors the file
// really holds, read through its allocation tables.
class CompoundFile {
public:
    explicit CompoundFile(FileReader& file) : file_(file) {}

    // False when the header does not describe a compound file this long.
    bool ReadHeader();
    // True when the chain from start stays in the file, ends and, when
    // expected is given, is that long; its sectors go to sectors when given.
    bool Chain(std::uint32_t start, bool mini, std::optional<std::uint64_t> expected,
               std::vector<std::uint32_t>* sectors = nullptr);
    bool CheckDirectory();

private:
    // Reads the table entry for index from the table sector that holds it. With 512-byte sectors
    // there are 128 entries per sector, so index 300 is entry 44 of table sector 2. Returns
    // nullopt when the table has no such sector or the read comes up short.
    std::optional<std::uint32_t> Entry(const std::vector<std::uint32_t>& table, std::uint32_t index);
    // The header takes the first sector's room, so sector 3 of 512 bytes starts at (3 + 1) * 512 =
    // 2048.
    std::uint64_t SectorOffset(std::uint32_t sector) const {
        return (std::uint64_t{sector} + 1) * sectorSize_;
    }

    FileReader& file_;
    std::array<std::uint8_t, 512> header_{};
    std::uint64_t sectorSize_ = 512;
    // Counts only whole sectors after the header; a trailing partial sector is not counted.
    std::uint64_t sectorCount_ = 0;
    // Set from the root entry in CheckDirectory and zero until then, so any mini chain checked
    // earlier fails.
    std::uint64_t miniSectorCount_ = 0;
    // Taken from the header; streams smaller than this are checked as chains in the mini table.
    std::uint32_t miniCutoff_ = 4096;
    // The sectors that hold the allocation table, in table order; Entry reads through them.
    std::vector<std::uint32_t> fatSectors_;
    std::vector<std::uint32_t> miniFatSectors_;
};

bool CompoundFile::ReadHeader() {
    // A file shorter than 512 bytes fails here, even when it declares 4096-byte sectors.
    if (!file_.ReadExactly(0, header_)) return false;
    const std::uint16_t major = LoadLe16(header_.data() + 0x1A);
    const std::uint16_t sectorShift = LoadLe16(header_.data() + 0x1E);
    // Requires 0xFFFE at 0x1C and 6 at 0x20, and either version 3 with shift 9 or version 4 with
    // shift 12.
    if (LoadLe16(header_.data() + 0x1C) != 0xFFFE || LoadLe16(header_.data() + 0x20) != 6 ||
        !((major == 3 && sectorShift == 9) || (major == 4 && sectorShift == 12))) {
        return false;
    }
    // Shift 9 gives 512-byte sectors; shift 12 gives 4096.
    sectorSize_ = std::uint64_t{1} << sectorShift;
    if (file_.Size() < sectorSize_) return false;
    // A 10,000-byte file with 512-byte sectors holds (10000 - 512) / 512 = 18 whole sectors.
    sectorCount_ = (file_.Size() - sectorSize_) / sectorSize_;
    miniCutoff_ = LoadLe32(header_.data() + 0x38);
    const std::uint32_t fatCount = LoadLe32(header_.data() + 0x2C);
    // More table sectors than the file holds cannot fit, and this check bounds fatSectors_ before
    // anything is pushed.
    if (fatCount > sectorCount_) return false;
    const std::uint64_t perSector = sectorSize_ / 4;
    // The first entries of the list of allocation-table sectors are in the
    // header, the rest in a chain of their own sectors.
    for (std::size_t index = 0; index < kHeaderFatEntries && fatSectors_.size() < fatCount;
         ++index) {
        fatSectors_.push_back(LoadLe32(header_.data() + 0x4C + 4 * index));
    }
    std::uint32_t listSector = LoadLe32(header_.data() + 0x44);
    std::vector<std::uint8_t> list(static_cast<std::size_t>(sectorSize_));
    // A list chain that takes more steps than there are sectors loops, so it fails instead of
    // running forever.
    for (std::uint32_t steps = 0; fatSectors_.size() < fatCount; ++steps) {
        if (listSector >= sectorCount_ || steps > sectorCount_ ||
            !file_.ReadExactly(SectorOffset(listSector), list)) {
            return false;
        }
        // Each list sector gives perSector - 1 table sector numbers, for example 127 with 512-byte
        // sectors; its last four bytes name the next list sector.
        for (std::size_t index = 0; index + 1 < perSector && fatSectors_.size() < fatCount;
             ++index) {
            fatSectors_.push_back(LoadLe32(list.data() + 4 * index));
        }
        listSector = LoadLe32(list.data() + sectorSize_ - 4);
    }
    // A table sector that lies past the file's sectors makes the header fail here, before any
    // entry is read through it.
    for (const std::uint32_t sector : fatSectors_) {
        if (sector >= sectorCount_) return false;
    }
    const std::uint32_t miniFatCount = LoadLe32(header_.data() + 0x40);
    // A file may have no mini table; otherwise the mini table's chain in the main table must be
    // exactly as long as the header says, and its sectors become miniFatSectors_.
    return miniFatCount == 0 ||
           Chain(LoadLe32(header_.data() + 0x3C), false, miniFatCount, &miniFatSectors_);
}

std::optional<std::uint32_t> CompoundFile::Entry(const std::vector<std::uint32_t>& table,
                                                 std::uint32_t index) {
    const std::uint64_t perSector = sectorSize_ / 4;
    if (index / perSector >= table.size()) return std::nullopt;
    std::array<std::uint8_t, 4> entry{};
    if (!file_.ReadExactly(SectorOffset(table[index / perSector]) + 4 * (index % perSector),
                           entry)) {
        return std::nullopt;
    }
    return LoadLe32(entry.data());
}

// Follows the chain from start through the main or mini table, counting its sectors. It fails on a
// marker entry, on a sector at or beyond the limit, on an unreadable entry, or when the length
// reaches the limit, since a chain that revisits a sector would run past it.
bool CompoundFile::Chain(std::uint32_t start, bool mini, std::optional<std::uint64_t> expected,
                         std::vector<std::uint32_t>* sectors) {
    // Mini chains are bounded by the mini sectors the root stream holds; other chains are bounded
    // by the file's sectors.
    const std::uint64_t limit = mini ? miniSectorCount_ : sectorCount_;
    std::uint64_t length = 0;
    for (std::uint32_t sector = start; sector != kEndOfChain; ++length) {
        // A chain longer than the sectors there are loops.
        if (sector > kLastSectorNumber || sector >= limit || length >= limit) return false;
        if (sectors != nullptr) sectors->push_back(sector);
        const std::optional<std::uint32_t> next = Entry(mini ? miniFatSectors_ : fatSectors_, sector);
        if (!next) return false;
        sector = *next;
    }
    // With no expected length, any chain that ends passes.
    return !expected || length == *expected;
}

// Walks every entry slot in the directory chain. The first entry must be the root, of type 5. A
// later entry of type 2 with data needs a chain of exactly ceil(size / unit) sectors. Types 0 and
// 1 pass unchecked, and any other type, including a second 5, fails.
bool CompoundFile::CheckDirectory() {
    std::vector<std::uint32_t> directory;
    if (!Chain(LoadLe32(header_.data() + 0x30), false, std::nullopt, &directory) ||
        directory.empty()) {
        return false;
    }
    // Sectors of 4096 bytes take the size as 64 bits; sectors of 512 bytes take only its low 32
    // bits.
    const bool wide = sectorSize_ == 4096;
    // Rounds up, so 1000 bytes in 512-byte sectors gives (1000 + 511) / 512 = 2.
    const auto sectorsFor = [](std::uint64_t size, std::uint64_t unit) {
        return (size + unit - 1) / unit;
    };
    std::array<std::uint8_t, kDirectoryEntrySize> entry{};
    bool root = true;
    for (const std::uint32_t sector : directory) {
        // A 512-byte sector holds 4 entries; a 4096-byte sector holds 32.
        for (std::uint64_t at = 0; at < sectorSize_; at += kDirectoryEntrySize) {
            if (!file_.ReadExactly(SectorOffset(sector) + at, entry)) return false;
            const std::uint8_t type = entry[0x42];
            const std::uint32_t start = LoadLe32(entry.data() + 0x74);
            const std::uint64_t size =
                wide ? LoadLe64(entry.data() + 0x78) : LoadLe32(entry.data() + 0x78);
            if (root) {
                // The root's stream holds the small streams, in mini sectors.
                if (type != 5) return false;
                root = false;
                if (size != 0 && !Chain(start, false, sectorsFor(size, sectorSize_))) return false;
                // An empty root gives 0 here, so any later stream that needs mini sectors fails
                // its chain check.
                miniSectorCount_ = sectorsFor(size, kMiniSectorSize);
            } else if (type == 2 && size != 0) {
                // With a cutoff of 4096, a 4095-byte stream is checked as (4095 + 63) / 64 = 64
                // mini sectors.
                const bool mini = size < miniCutoff_;
                if (!Chain(start, mini, sectorsFor(size, mini ? kMiniSectorSize : sectorSize_))) {
                    return false;
                }
            } else if (type != 0 && type != 1 && type != 2) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Damaged when either stage fails; a CheckAbandoned thrown by a read passes on to the caller.
Verdict CheckCompoundFile(FileReader& file) {
    CompoundFile compound(file);
    return compound.ReadHeader() && compound.CheckDirectory() ? Verdict::kIntact
                                                              : Verdict::kDamaged;
}

}  // namespace korvane::verdict
