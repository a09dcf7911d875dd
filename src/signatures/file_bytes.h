#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "signatures/carve_context.h"

namespace korvane::signatures {

// The bytes of the file a recogniser looks at, from its first byte on: the
// bytes it was given, then the device's sectors after them, read one at a
// time into the context's look-ahead buffer. Structure checks follow a
// format's records through it past the first sector. Bytes given that are
// shorter than a sector are all of a small file kept in a file system's own
// records: nothing of that file follows them on the device.
class FileBytes {
public:
    FileBytes(std::span<const std::uint8_t> given, CarveContext& context)
        : given_(given), context_(context) {}

    // None past the file's reach: the device's end, or the end of the bytes
    // given when nothing follows them.
    std::optional<std::uint8_t> At(std::uint64_t offset);
    std::optional<std::uint16_t> Le16(std::uint64_t offset);
    std::optional<std::uint32_t> Le32(std::uint64_t offset);
    std::optional<std::uint64_t> Le64(std::uint64_t offset);
    std::optional<std::uint16_t> Be16(std::uint64_t offset);
    // Whether the bytes at offset are text.
    bool HasTextAt(std::uint64_t offset, std::string_view text);

    // Bytes from the file's first byte to the end of its reach.
    std::uint64_t Reach() const;

private:
    bool ReadsOnFromDevice() const;
    std::optional<std::uint64_t> LoadLe(std::uint64_t offset, unsigned width);

    std::span<const std::uint8_t> given_;
    CarveContext& context_;
    std::optional<std::uint64_t> loadedSector_;
};

}  // namespace korvane::signatures
