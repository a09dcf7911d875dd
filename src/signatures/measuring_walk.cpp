#include "signatures/measuring_walk.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "disk/read_past_errors.h"
#include "engine/walk_buffer.h"
#include "layout/fat_directory_sector.h"
#include "signatures/recognizer_table.h"

namespace korvane::signatures {
namespace {

constexpr std::uint32_t kChunkBytes = engine::kWalkBufferBytes;

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view text) {
    return bytes.size() >= text.size() && std::memcmp(bytes.data(), text.data(), text.size()) == 0;
}

bool IsVolumeBootSector(std::span<const std::uint8_t> sector) {
    static constexpr std::array<std::string_view, 5> kOemNames = {
        "MSDOS5.0", "MSWIN4.0", "MSWIN4.1", "NTFS    ", "EXFAT   "};
    if (sector[0] != 0xEB || sector[2] != 0x90) return false;
    const std::span<const std::uint8_t> oemName = sector.subspan(3);
    return std::any_of(kOemNames.begin(), kOemNames.end(),
                       [&](std::string_view name) { return StartsWith(oemName, name); });
}

// A walk may read past the sectors the sweep counts (a file that runs on
// into allocated clusters): its progress never passes the sweep's total.
std::uint64_t WalkSectorsDone(const CarveContext& context, std::uint64_t sectorsRead) {
    const std::uint64_t done = context.sectorsDone + sectorsRead;
    return context.sectorsTotal == 0 ? done : std::min(done, context.sectorsTotal);
}

int ProgressStep(const CarveContext& context, std::uint64_t sectorsRead) {
    // An area of unknown size reports no percentage of its own.
    if (context.sectorsTotal == 0) return 10;
    return static_cast<int>(WalkSectorsDone(context, sectorsRead) * 100 / context.sectorsTotal +
                            10);
}

// The footer byte the searches scan for: the first that is neither 0x00
// nor 0xFF where there is one, as free space is full of those and a scan
// for them would stop at every byte.
std::size_t AnchorIndex(std::string_view footer) {
    const auto rare = std::find_if(footer.begin(), footer.end(), [](char c) {
        const auto byte = static_cast<std::uint8_t>(c);
        return byte != 0x00 && byte != 0xFF;
    });
    return rare == footer.end() ? 0 : static_cast<std::size_t>(rare - footer.begin());
}

// The unreadable sectors a walk met last in a row, across chunks; places
// count the walk's sectors from the one after the header.
struct UnreadableRun {
    std::uint64_t start = 0;
    std::uint32_t length = 0;

    // Takes the unreadable sectors of a chunk of count sectors from
    // chunkStart (their places in the chunk, in order). Answers where the
    // file stops reading for good: the first sector of a run of
    // kFailuresBeforeSkipping, after which the read skipped the rest of
    // the chunk too.
    std::optional<std::uint64_t> DeadStretchStart(const std::vector<std::uint32_t>& badSectors,
                                                  std::uint64_t chunkStart, std::uint32_t count) {
        for (const std::uint32_t bad : badSectors) {
            const std::uint64_t at = chunkStart + bad;
            if (length == 0 || start + length != at) {
                start = at;
                length = 0;
            }
            if (++length >= disk::kFailuresBeforeSkipping) return start;
        }
        if (start + length != chunkStart + count) length = 0;
        return std::nullopt;
    }
};

}  // namespace

bool IsStructureSector(std::span<const std::uint8_t> sector, const CarveContext& context) {
    if (context.sectorSize < 32 || sector.size() < 32) return false;
    sector = sector.first(std::min<std::size_t>(sector.size(), context.SectorBytes()));
    if (StartsWith(sector, "FILE") || StartsWith(sector, "INDX")) return true;
    if (StartsWith(sector, "RSTR") &&
        FindFirst(sector, std::string_view("N\0T\0F\0S\0", 8)).has_value()) {
        return true;
    }
    if (StartsWith(sector, std::string_view("$\0S\0T\0A\0", 8))) return true;
    return IsVolumeBootSector(sector) || fat::IsDirectorySector(sector);
}

bool ReportWalkProgress(CarveContext& context, std::uint64_t sectorsRead) {
    if (context.progressCallback == nullptr) return true;
    context.cancelStatus = context.progressCallback(
        context.progressContext, ProgressStep(context, sectorsRead), context.progressWeight,
        context.secondsLeft, WalkSectorsDone(context, sectorsRead), context.sectorsTotal,
        context.filesFound, 0);
    return context.cancelStatus == 0;
}

bool IsBoundarySector(std::span<const std::uint8_t> sector, CarveContext& context,
                      FileTypeId ignoredType) {
    ++context.currentSector;
    return LookupFileType(sector, context, ignoredType) != FT_NONE ||
           IsStructureSector(sector, context);
}

std::uint64_t MeasuringWalk(CarveContext& context, std::uint64_t cap, const ChunkSearch& search,
                            FileTypeId ignoredType) {
    const std::uint32_t sectorSize = context.SectorBytes();
    std::uint64_t length = sectorSize;
    std::uint8_t* const buffer = context.walkBuffer.get();
    const std::uint32_t chunkSectors = kChunkBytes / sectorSize;
    if (buffer == nullptr || chunkSectors == 0) return length;
    std::uint64_t budget = cap / sectorSize;
    std::uint64_t sectorsRead = 0;
    UnreadableRun unreadable;
    std::vector<std::uint32_t> badSectors;
    while (budget > 0) {
        const auto wanted =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(chunkSectors, budget));
        std::uint32_t count = 0;
        if (context.ReadDeviceSectorsPastErrors(context.fileStartSector + 1 + sectorsRead, wanted,
                                                buffer, count, badSectors) != platform::kSuccess ||
            count == 0) {
            break;
        }
        if (!ReportWalkProgress(context, sectorsRead)) break;
        // A few unreadable sectors stand in the file as zeros, as its
        // recovery writes them; the file ends where its sectors stop
        // reading for good, which a stretch begun in an earlier chunk
        // places there.
        const std::optional<std::uint64_t> dead =
            unreadable.DeadStretchStart(badSectors, sectorsRead, count);
        if (dead && *dead < sectorsRead) return (1 + *dead) * sectorSize;
        const auto fileSectors = static_cast<std::uint32_t>(dead.value_or(sectorsRead + count) -
                                                            sectorsRead);
        WalkChunk chunk{std::span<const std::uint8_t>(buffer, std::size_t{fileSectors} * sectorSize),
                        length, std::nullopt};
        for (std::uint32_t i = 0; i < fileSectors; ++i) {
            if (IsBoundarySector(chunk.bytes.subspan(std::size_t{i} * sectorSize, sectorSize),
                                 context, ignoredType)) {
                chunk.boundarySector = i;
                break;
            }
        }
        if (search) {
            if (const std::optional<std::uint64_t> end = search(chunk)) return *end;
        }
        if (chunk.boundarySector) return length + std::uint64_t{*chunk.boundarySector} * sectorSize;
        length += chunk.bytes.size();
        if (dead) break;
        sectorsRead += count;
        budget -= count;
    }
    return length;
}

std::optional<std::size_t> FindFirst(std::span<const std::uint8_t> bytes, std::string_view footer,
                                     std::size_t from) {
    if (footer.empty() || from >= bytes.size() || bytes.size() - from < footer.size()) {
        return std::nullopt;
    }
    const std::size_t anchor = AnchorIndex(footer);
    const std::uint8_t* const data = bytes.data();
    const std::size_t lastStart = bytes.size() - footer.size();
    for (std::size_t start = from; start <= lastStart; ++start) {
        const void* hit = std::memchr(data + start + anchor, footer[anchor], lastStart - start + 1);
        if (hit == nullptr) break;
        start = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data) - anchor;
        if (std::memcmp(data + start, footer.data(), footer.size()) == 0) return start;
    }
    return std::nullopt;
}

std::optional<std::size_t> FindLast(std::span<const std::uint8_t> bytes, std::string_view footer) {
    if (footer.empty() || bytes.size() < footer.size()) return std::nullopt;
    const std::size_t anchor = AnchorIndex(footer);
    const std::uint8_t* const data = bytes.data();
    // The starts still to be tried are those below this one.
    std::size_t below = bytes.size() - footer.size() + 1;
    while (below > 0) {
        const void* hit = ::memrchr(data + anchor, footer[anchor], below);
        if (hit == nullptr) break;
        const std::size_t start =
            static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data) - anchor;
        if (std::memcmp(data + start, footer.data(), footer.size()) == 0) return start;
        below = start;
    }
    return std::nullopt;
}

std::span<const std::uint8_t> BytesOfThisFile(const WalkChunk& chunk, std::uint32_t sectorSize) {
    return chunk.boundarySector
               ? chunk.bytes.first(std::size_t{*chunk.boundarySector} * sectorSize)
               : chunk.bytes;
}

std::optional<std::size_t> FindLastOfThisFile(const WalkChunk& chunk, std::string_view footer,
                                              std::uint32_t sectorSize) {
    if (chunk.boundarySector) {
        // An occurrence that starts before the boundary sector may run into it.
        const std::size_t beforeBoundary =
            std::min(chunk.bytes.size(),
                     std::size_t{*chunk.boundarySector} * sectorSize + footer.size() - 1);
        if (const auto own = FindLast(chunk.bytes.first(beforeBoundary), footer)) return own;
    }
    return FindLast(chunk.bytes, footer);
}

std::optional<std::size_t> FindFooterEndingSector(std::span<const std::uint8_t> bytes,
                                                  std::string_view footer, std::uint32_t sectorSize,
                                                  Occurrences which) {
    std::optional<std::size_t> position = FindFirst(bytes, footer);
    while (position) {
        const std::size_t end = *position + footer.size();
        const std::size_t sectorEnd =
            std::min(bytes.size(), (end + sectorSize - 1) / sectorSize * sectorSize);
        if (std::all_of(bytes.begin() + end, bytes.begin() + sectorEnd,
                        [](std::uint8_t byte) { return byte == 0; })) {
            return end;
        }
        if (which == Occurrences::kFirstOccurrence) break;
        position = FindFirst(bytes, footer, *position + 1);
    }
    return std::nullopt;
}

ChunkSearch EndAtFooterEndingSector(std::string_view footer, std::uint32_t sectorSize) {
    return [footer, sectorSize](const WalkChunk& chunk) -> std::optional<std::uint64_t> {
        const auto end =
            FindFooterEndingSector(chunk.bytes, footer, sectorSize, Occurrences::kEveryOccurrence);
        if (!end) return std::nullopt;
        return chunk.offset + *end;
    };
}

}  // namespace korvane::signatures
