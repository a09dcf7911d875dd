/*
 * Implements the block cache behind FileStream: every accessor goes through From, which maps an
 * offset to a block of the walk buffer's size, loads that block from the device when it is not the
 * one held, and returns the bytes to the block's loaded end. Loading reads past bad sectors but
 * keeps only those before the first, reports progress before taking a block and, when asked to
 * stop, records a stop length that refuses every later load. EndOrWalk and EndByStructure turn a
 * rule's result, or that stop, into a length.
 */
#include "signatures/file_stream.h"

#include <algorithm>
#include <vector>

#include "engine/walk_buffer.h"
#include "signatures/measuring_walk.h"

namespace korvane::signatures {
namespace {

constexpr std::uint64_t kBlockBytes = engine::kWalkBufferBytes;

}  // namespace

bool FileStream::LoadBlock(std::uint64_t block) {
    if (loadedBlock_ == block) return true;
    // Forgotten before reading, because the read overwrites the walk buffer; a failure then leaves
    // no block marked loaded.
    loadedBlock_.reset();
    const std::uint64_t start = block * kBlockBytes;
    if (stoppedAt_ || start >= cap_ || context_.walkBuffer == nullptr) return false;
    const std::uint32_t sectorSize = context_.SectorBytes();
    // A block covers kBlockBytes / sectorSize sectors from the file's first sector: 65,536 bytes
    // with 512-byte sectors is 128 sectors.
    const auto sectors = static_cast<std::uint32_t>(kBlockBytes / sectorSize);
    std::uint32_t sectorsRead = 0;
    // A sector that does not read, anywhere in the block, must not cost the
    // rule the bytes before it: a file often ends well before it. The
    // structure is followed no further than the first such sector.
    std::vector<std::uint32_t> badSectors;
    if (context_.ReadDeviceSectorsPastErrors(context_.fileStartSector + start / sectorSize,
                                             sectors, context_.walkBuffer.get(), sectorsRead,
                                             badSectors) != platform::kSuccess) {
        return false;
    }
    // Only the sectors ahead of the first bad one listed are kept.
    if (!badSectors.empty()) sectorsRead = std::min(sectorsRead, badSectors.front());
    if (sectorsRead == 0) return false;
    if (!ReportWalkProgress(context_, sectorsReported_)) {
        // The stop length is the block's start, at least one sector, so a stop during the first
        // block still gives a length above zero.
        stoppedAt_ = std::max<std::uint64_t>(start, sectorSize);
        return false;
    }
    sectorsReported_ += sectorsRead;
    loadedBlock_ = block;
    loadedBytes_ = static_cast<std::size_t>(
        std::min<std::uint64_t>(std::uint64_t{sectorsRead} * sectorSize, cap_ - start));
    return true;
}

std::span<const std::uint8_t> FileStream::From(std::uint64_t offset) {
    const std::uint64_t block = offset / kBlockBytes;
    const auto within = static_cast<std::size_t>(offset % kBlockBytes);
    // An offset past the loaded bytes, as in a short block at the device's end or the cap, reads
    // as nothing.
    if (!LoadBlock(block) || within >= loadedBytes_) return {};
    return {context_.walkBuffer.get() + within, loadedBytes_ - within};
}

std::optional<std::uint8_t> FileStream::At(std::uint64_t offset) {
    const std::span<const std::uint8_t> bytes = From(offset);
    if (bytes.empty()) return std::nullopt;
    return bytes[0];
}

std::optional<std::uint64_t> FileStream::Number(std::uint64_t offset, unsigned width,
                                                bool bigEndian) {
    std::uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i) {
        const std::optional<std::uint8_t> byte = At(offset + i);
        if (!byte) return std::nullopt;
        // Big-endian shifts the earlier bytes up, little-endian puts byte i at bit 8i: bytes 01 02
        // give 0x0102 or 0x0201.
        value = bigEndian ? value << 8 | *byte : value | std::uint64_t{*byte} << (8 * i);
    }
    return value;
}

std::optional<std::uint64_t> FileStream::Be(std::uint64_t offset, unsigned width) {
    return Number(offset, width, true);
}

std::optional<std::uint64_t> FileStream::Le(std::uint64_t offset, unsigned width) {
    return Number(offset, width, false);
}

bool FileStream::HasBytesAt(std::uint64_t offset, std::string_view expected) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (At(offset + i) != static_cast<std::uint8_t>(expected[i])) return false;
    }
    return true;
}

bool FileStream::Holds(std::uint64_t length) {
    // A length of zero never holds; otherwise reading the last byte may load its block.
    return length > 0 && length <= cap_ && At(length - 1).has_value();
}

std::uint64_t EndOrWalk(const FileStream& file, std::optional<std::uint64_t> end,
                        const std::function<std::uint64_t()>& walk) {
    if (end) return *end;
    // The stop comes before the walk, so no further reads happen once the callback asked to stop.
    if (const auto stopped = file.StoppedAt()) return *stopped;
    return walk();
}

std::optional<std::uint64_t> EndByStructure(CarveContext& context, std::uint64_t cap,
                                            StructureEnd end) {
    FileStream file(context, cap);
    // The end found comes first; otherwise the stop length, or none when the stream was never
    // stopped.
    if (const auto found = end(file)) return found;
    return file.StoppedAt();
}

}  // namespace korvane::signatures
