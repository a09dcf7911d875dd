#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "signatures/carve_context.h"

namespace korvane::signatures {

// The bytes of the file being measured, from its first byte on, as length
// rules that follow a format's own records (boxes, chunks, tags, packs,
// directories) read them: a window of the walk buffer's size is read from
// the device through the context and moved as the records lead on. Nothing
// at or past the limit is read, nor past the device's end; every answer is
// none there. Rules use it before any walk, which reuses the same buffer.
class StructureReader {
public:
    StructureReader(CarveContext& context, std::uint64_t limit);

    std::uint64_t Limit() const { return limit_; }

    std::optional<std::uint8_t> At(std::uint64_t offset);
    std::optional<std::uint64_t> Be(std::uint64_t offset, unsigned width);
    std::optional<std::uint64_t> Le(std::uint64_t offset, unsigned width);
    // Either byte order, as formats that state theirs in their header ask.
    std::optional<std::uint64_t> Load(std::uint64_t offset, unsigned width, bool bigEndian);
    bool HasBytesAt(std::uint64_t offset, std::string_view expected);
    // Whether the file can hold `length` bytes: within the limit, and its
    // last byte on the device.
    bool Holds(std::uint64_t length);

private:
    CarveContext& context_;
    std::uint64_t limit_;
    std::uint64_t windowStart_ = 0;
    std::uint64_t windowBytes_ = 0;
};

// A rule's search for the file's end by its records, through a reader
// limited to the rule's cap: none sends the rule to its fallback.
using StructureEnd = std::optional<std::uint64_t> (*)(StructureReader& file);
std::optional<std::uint64_t> EndByStructure(CarveContext& context, std::uint64_t cap,
                                            StructureEnd end);

}  // namespace korvane::signatures
