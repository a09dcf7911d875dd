#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "verdict/file_reader.h"

namespace korvane::verdict {

struct Inflated {
    // The deflate stream ended, and its checks (a gzip or zlib trailer)
    // held, within the bytes given.
    bool complete = false;
    // The offset after the last byte the stream used.
    std::uint64_t end = 0;
    // The bytes it unpacked to.
    std::uint64_t size = 0;
};

// Inflates the stream at offset from at most length bytes, in pieces of
// 64 KiB, handing each piece of output to consume, which stops the
// inflation by answering false. windowBits as zlib's inflateInit2 takes
// it: -15 raw, 15 zlib, 16 + 15 gzip.
Inflated InflateRange(FileReader& file, std::uint64_t offset, std::uint64_t length, int windowBits,
                      const std::function<bool(std::span<const std::uint8_t>)>& consume);

}  // namespace korvane::verdict
