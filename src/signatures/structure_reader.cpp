/*
 * Gives length rules bounded access, by offset from the file's start sector, to bytes read from
 * the device into the context's shared walk buffer, one buffer-sized window at a time. At reloads
 * the window whenever an offset falls outside it, and Load, Be, Le, HasBytesAt and Holds are all
 * built on At. Any byte at or past the limit, or past what the device returned, therefore makes
 * them answer none or false. EndByStructure wraps a format's end search in a reader limited to the
 * rule's cap.
 */
#include "signatures/structure_reader.h"

#include "engine/walk_buffer.h"

namespace korvane::signatures {

StructureReader::StructureReader(CarveContext& context, std::uint64_t limit)
    : context_(context), limit_(limit) {}

std::optional<std::uint8_t> StructureReader::At(std::uint64_t offset) {
    if (offset >= limit_) return std::nullopt;
    // The window covers offsets from windowStart_ up to, but not including, windowStart_ +
    // windowBytes_.
    if (offset < windowStart_ || offset - windowStart_ >= windowBytes_) {
        const std::uint32_t sectorSize = context_.SectorBytes();
        std::uint8_t* const buffer = context_.walkBuffer.get();
        if (buffer == nullptr || sectorSize == 0) return std::nullopt;
        // For example, with 512-byte sectors, offset 1300 gives a window starting at 1024, read
        // from fileStartSector + 2, for up to kWalkBufferBytes / 512 sectors.
        windowStart_ = offset / sectorSize * sectorSize;
        // The window is emptied before the read, so a failed read leaves no stale bytes and the
        // next At reads again.
        windowBytes_ = 0;
        std::uint32_t sectorsRead = 0;
        if (context_.ReadDeviceSectors(context_.fileStartSector + offset / sectorSize,
                                       engine::kWalkBufferBytes / sectorSize, buffer,
                                       sectorsRead) != platform::kSuccess) {
            return std::nullopt;
        }
        windowBytes_ = std::uint64_t{sectorsRead} * sectorSize;
        // The device may return fewer sectors than asked near its end, so the offset can still lie
        // beyond the window.
        if (offset - windowStart_ >= windowBytes_) return std::nullopt;
    }
    return context_.walkBuffer[offset - windowStart_];
}

std::optional<std::uint64_t> StructureReader::Load(std::uint64_t offset, unsigned width,
                                                   bool bigEndian) {
    std::uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i) {
        const std::optional<std::uint8_t> byte = At(offset + i);
        if (!byte) return std::nullopt;
        // For example, bytes 12 34 at width 2 give 0x1234 in big-endian order and 0x3412 in
        // little-endian order.
        value = bigEndian ? value << 8 | *byte : value | std::uint64_t{*byte} << (8 * i);
    }
    return value;
}

std::optional<std::uint64_t> StructureReader::Be(std::uint64_t offset, unsigned width) {
    return Load(offset, width, true);
}

std::optional<std::uint64_t> StructureReader::Le(std::uint64_t offset, unsigned width) {
    return Load(offset, width, false);
}

bool StructureReader::HasBytesAt(std::uint64_t offset, std::string_view expected) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // An unreadable byte is none, which never equals a value, so short data fails the match.
        if (At(offset + i) != static_cast<std::uint8_t>(expected[i])) return false;
    }
    return true;
}

bool StructureReader::Holds(std::uint64_t length) {
    // A zero length never holds. For a length of 1000, byte 999 must lie within the limit and be
    // readable.
    return length > 0 && length <= limit_ && At(length - 1).has_value();
}

std::optional<std::uint64_t> EndByStructure(CarveContext& context, std::uint64_t cap,
                                            StructureEnd end) {
    StructureReader file(context, cap);
    return end(file);
}

}  // namespace korvane::signatures
