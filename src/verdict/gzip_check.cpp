#include <zlib.h>

#include <array>
#include <vector>

#include "verdict/format_checks.h"

namespace korvane::verdict {
namespace {

constexpr std::size_t kPiece = 64 * 1024;

// Inflates the gzip member at offset, whose trailer zlib compares with the
// data; the offset past it, or 0 when it does not check out.
std::uint64_t InflateMember(FileReader& file, std::uint64_t offset) {
    z_stream stream{};
    // 16 + 15: a gzip wrapper, checked, around the largest window.
    if (inflateInit2(&stream, 16 + 15) != Z_OK) throw CheckAbandoned{};
    std::vector<std::uint8_t> input(kPiece);
    std::vector<std::uint8_t> output(kPiece);
    int result = Z_OK;
    std::uint64_t position = offset;
    while (result == Z_OK) {
        if (stream.avail_in == 0) {
            const std::size_t read = file.ReadAt(position, input);
            if (read == 0) break;
            position += read;
            stream.next_in = input.data();
            stream.avail_in = static_cast<uInt>(read);
        }
        stream.next_out = output.data();
        stream.avail_out = static_cast<uInt>(output.size());
        result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_BUF_ERROR) result = Z_OK;
    }
    const std::uint64_t end = position - stream.avail_in;
    inflateEnd(&stream);
    return result == Z_STREAM_END ? end : 0;
}

}  // namespace

Verdict CheckGzip(FileReader& file) {
    std::uint64_t offset = 0;
    for (;;) {
        offset = InflateMember(file, offset);
        if (offset == 0) return Verdict::kDamaged;
        // Concatenated members are one file; anything else after the
        // first member is a tail that is not the file's.
        std::array<std::uint8_t, 3> next{};
        if (!file.ReadExactly(offset, next) || next[0] != 0x1F || next[1] != 0x8B ||
            next[2] != 0x08) {
            return Verdict::kIntact;
        }
    }
}

}  // namespace korvane::verdict
