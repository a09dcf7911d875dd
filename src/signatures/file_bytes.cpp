/*
 * Gives a recogniser byte access past the bytes it was handed: offsets inside the given span come
 * straight from it, later ones are read a sector at a time from the device into the context's
 * look-ahead buffer, with the sector number remembered so the next byte in it costs no read. The
 * number and text helpers all go through At, so each fails the same way at the end of reach or on
 * a failed read.
 */
#include "signatures/file_bytes.h"

namespace korvane::signatures {

bool FileBytes::ReadsOnFromDevice() const {
    // Only a full sector given, with an open device of known sector size, lets the file go on to
    // the device.
    return context_.device != nullptr && context_.device->IsOpen() && context_.sectorSize > 0 &&
           given_.size() >= context_.SectorBytes();
}

std::uint64_t FileBytes::Reach() const {
    if (!ReadsOnFromDevice()) return given_.size();
    const std::uint64_t sectors = context_.device->sectorCount;
    // Reach runs from currentSector, where the given bytes start, to the device's last sector:
    // 1,000 sectors of 512 bytes with currentSector 990 give 5,120 bytes.
    return context_.currentSector >= sectors
               ? given_.size()
               : (sectors - context_.currentSector) * context_.SectorBytes();
}

std::optional<std::uint8_t> FileBytes::At(std::uint64_t offset) {
    if (offset < given_.size()) return given_[offset];
    if (offset >= Reach()) return std::nullopt;
    const std::uint32_t sectorSize = context_.SectorBytes();
    const std::uint64_t sector = context_.currentSector + offset / sectorSize;
    if (loadedSector_ != sector) {
        // Cleared before reading, so after a failed read the next call reads again instead of
        // trusting the buffer.
        loadedSector_.reset();
        if (!context_.ReadLookAhead(sector, 1)) return std::nullopt;
        loadedSector_ = sector;
    }
    return context_.lookAheadBuffer[offset % sectorSize];
}

std::optional<std::uint64_t> FileBytes::LoadLe(std::uint64_t offset, unsigned width) {
    std::uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i) {
        const std::optional<std::uint8_t> byte = At(offset + i);
        if (!byte) return std::nullopt;
        value |= std::uint64_t{*byte} << (8 * i);
    }
    return value;
}

std::optional<std::uint16_t> FileBytes::Le16(std::uint64_t offset) {
    const auto value = LoadLe(offset, 2);
    return value ? std::optional(static_cast<std::uint16_t>(*value)) : std::nullopt;
}

std::optional<std::uint32_t> FileBytes::Le32(std::uint64_t offset) {
    const auto value = LoadLe(offset, 4);
    return value ? std::optional(static_cast<std::uint32_t>(*value)) : std::nullopt;
}

std::optional<std::uint64_t> FileBytes::Le64(std::uint64_t offset) { return LoadLe(offset, 8); }

std::optional<std::uint16_t> FileBytes::Be16(std::uint64_t offset) {
    const auto value = Le16(offset);
    if (!value) return std::nullopt;
    // Swaps the two bytes of the little-endian value: bytes 0x12 0x34 load as 0x3412 and come out
    // as 0x1234.
    return static_cast<std::uint16_t>(*value >> 8 | *value << 8);
}

bool FileBytes::HasTextAt(std::uint64_t offset, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A byte past reach is none and never equals a character, so text running off the file
        // fails.
        if (At(offset + i) != static_cast<std::uint8_t>(text[i])) return false;
    }
    return true;
}

}  // namespace korvane::signatures
