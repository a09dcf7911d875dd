#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "signatures/carve_context.h"
#include "signatures/file_type_id.h"

namespace korvane::signatures {

// Sectors that belong to a file system's own structures: NTFS file records,
// index buffers, log restart pages and $Secure streams, FAT and NTFS boot
// sectors, FAT directory sectors. A file carved across one ends before it.
bool IsStructureSector(std::span<const std::uint8_t> sector, const CarveContext& context);

// Whether a sector met during a walk begins something else: a file any
// recogniser of the table accepts (a hit of ignoredType aside), or a
// structure sector. Advances the context's current sector first, so that
// recognisers reading neighbouring sectors read around this one.
bool IsBoundarySector(std::span<const std::uint8_t> sector, CarveContext& context,
                      FileTypeId ignoredType = FT_NONE);

// Tells the progress callback how far a walk has read, keeping its answer
// in the context's cancel status; false when the callback asks to stop.
bool ReportWalkProgress(CarveContext& context, std::uint64_t sectorsRead);

// One chunk of a walk, as a length rule's own search sees it.
struct WalkChunk {
    // The sectors read, up to 64 KiB.
    std::span<const std::uint8_t> bytes;
    // Bytes from the file's first byte to the chunk's first byte, which is
    // also the length the walk had reached before this chunk.
    std::uint64_t offset = 0;
    // Index of the first boundary sector within the chunk.
    std::optional<std::uint32_t> boundarySector;
};

// A rule's search of one chunk: a length when it found the file's end,
// which stands even past a boundary found earlier in the chunk; nothing to
// let the boundary test decide.
using ChunkSearch = std::function<std::optional<std::uint64_t>(const WalkChunk&)>;

// The walk every walk-based length rule shares. It starts with the header
// sector (already examined) and reads on in chunks of 64 KiB from the
// sector after it, until the cap in bytes is used up: each chunk's sectors
// are tested in order and the first boundary ends the file before it; the
// rule's search may end it earlier or later. Unreadable sectors are part of
// the file as zeros, unless more than a few come in a row: there the file
// ends. The end of the device or a non-zero answer of the progress callback
// (kept in the context's cancel status) end the walk with the length
// reached.
std::uint64_t MeasuringWalk(CarveContext& context, std::uint64_t cap,
                            const ChunkSearch& search = {}, FileTypeId ignoredType = FT_NONE);

// The plain walk: the file ends before the first boundary, or at the cap.
template <std::uint64_t Cap>
std::uint64_t PlainWalkLength(std::span<const std::uint8_t>, CarveContext& context) {
    return MeasuringWalk(context, Cap);
}

// A chunk's bytes up to the sector where the next file begins: a footer
// past it closes that file, not this one.
std::span<const std::uint8_t> BytesOfThisFile(const WalkChunk& chunk, std::uint32_t sectorSize);

// Footer searches. Offsets are those of the footer's first byte within the
// bytes searched.
std::optional<std::size_t> FindFirst(std::span<const std::uint8_t> bytes, std::string_view footer,
                                     std::size_t from = 0);
std::optional<std::size_t> FindLast(std::span<const std::uint8_t> bytes, std::string_view footer);

// The last occurrence of a footer in a walk's chunk. When the chunk holds a
// boundary and the footer occurs before it, the last occurrence before the
// boundary is taken: one past it would belong to the file that begins at
// the boundary, and measuring this file to there would make the sweep skip
// that file. Without an occurrence before the boundary the last one in the
// whole chunk is taken, as a boundary inside a file (an archive entry that
// happens to start a sector) does not end it.
std::optional<std::size_t> FindLastOfThisFile(const WalkChunk& chunk, std::string_view footer,
                                              std::uint32_t sectorSize);

// The sector-end rule: an occurrence counts when the sector it lies in ends
// right after it, or holds only zeros after it. kFirstOccurrence gives up
// when the first occurrence does not count; kEveryOccurrence tries them in
// order. The answer is the offset just past the accepted footer.
enum class Occurrences { kFirstOccurrence, kEveryOccurrence };
std::optional<std::size_t> FindFooterEndingSector(std::span<const std::uint8_t> bytes,
                                                  std::string_view footer, std::uint32_t sectorSize,
                                                  Occurrences which);

// A walk's search that ends the file just past the first occurrence of the
// footer that the sector-end rule accepts, trying every occurrence.
ChunkSearch EndAtFooterEndingSector(std::string_view footer, std::uint32_t sectorSize);

}  // namespace korvane::signatures
