#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "signatures/carve_context.h"

namespace korvane::signatures {

// The file being measured, from its first byte on, for the length rules
// that follow a format's own records (boxes, chunks, tags, packs,
// directories) to its end. It reads the device in blocks of 64 KiB into the
// context's walk buffer, reporting the walk's progress for each block, so a
// rule that hops over a large entry reads only the blocks it lands in.
// Nothing is read past the cap, the device's end, a failed read or a stop
// asked for by the progress callback: a rule that finds its structure broken
// there falls back to its walk, which reuses the same buffer.
class FileStream {
public:
    FileStream(CarveContext& context, std::uint64_t cap) : context_(context), cap_(cap) {}

    std::uint64_t Limit() const { return cap_; }

    // The bytes from offset to the end of the block that holds them; empty
    // when they cannot be read.
    std::span<const std::uint8_t> From(std::uint64_t offset);
    std::optional<std::uint8_t> At(std::uint64_t offset);
    // Unsigned numbers of 1 to 8 bytes.
    std::optional<std::uint64_t> Be(std::uint64_t offset, unsigned width);
    std::optional<std::uint64_t> Le(std::uint64_t offset, unsigned width);
    // Either byte order, as formats that state theirs in their header ask.
    std::optional<std::uint64_t> Number(std::uint64_t offset, unsigned width, bool bigEndian);
    bool HasBytesAt(std::uint64_t offset, std::string_view expected);
    // Whether the file can hold `length` bytes: within the cap, and its
    // last byte readable.
    bool Holds(std::uint64_t length);

    // The length read when the progress callback asked the stream to stop.
    std::optional<std::uint64_t> StoppedAt() const { return stoppedAt_; }

private:
    bool LoadBlock(std::uint64_t block);

    CarveContext& context_;
    std::uint64_t cap_;
    std::optional<std::uint64_t> loadedBlock_;
    std::size_t loadedBytes_ = 0;
    std::uint64_t sectorsReported_ = 0;
    std::optional<std::uint64_t> stoppedAt_;
};

// A length rule's answer after following a structure through the stream:
// the end it found; when the progress callback stopped the stream, the
// length read by then, as a walk stopped so gives (a cancelled scan records
// nothing anyway); otherwise what the rule's walk measures.
std::uint64_t EndOrWalk(const FileStream& file, std::optional<std::uint64_t> end,
                        const std::function<std::uint64_t()>& walk);

// A rule's search for the file's end by its records, through a stream
// limited to the rule's cap: the end it found, or the length read when the
// progress callback stopped the stream; none sends the rule to its fallback.
using StructureEnd = std::optional<std::uint64_t> (*)(FileStream& file);
std::optional<std::uint64_t> EndByStructure(CarveContext& context, std::uint64_t cap,
                                            StructureEnd end);

}  // namespace korvane::signatures
