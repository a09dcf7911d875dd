/*
 * Passes a byte range of the file through zlib in 64 KiB pieces, giving each piece of output to a
 * callback. It reports whether the stream ended with its checks holding, where its input ended,
 * and how many bytes it unpacked.
 */
#include "verdict/inflate_range.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace korvane::verdict {
namespace {

constexpr std::size_t kPiece = 64 * 1024;

}  // namespace

Inflated InflateRange(FileReader& file, std::uint64_t offset, std::uint64_t length, int windowBits,
                      const std::function<bool(std::span<const std::uint8_t>)>& consume) {
    z_stream stream{};
    // A failed zlib setup makes the check unknown rather than damaged.
    if (inflateInit2(&stream, windowBits) != Z_OK) throw CheckAbandoned{};
    std::vector<std::uint8_t> input(kPiece);
    std::vector<std::uint8_t> output(kPiece);
    std::uint64_t consumed = 0;
    int result = Z_OK;
    bool wanted = true;
    while (result == Z_OK && wanted) {
        if (stream.avail_in == 0) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, length - consumed));
            const std::size_t read = file.ReadAt(offset + consumed, std::span(input).first(want));
            // At the end of the range or the file, the loop leaves with result still Z_OK, so
            // complete is false.
            if (read == 0) break;
            consumed += read;
            stream.next_in = input.data();
            stream.avail_in = static_cast<uInt>(read);
        }
        stream.next_out = output.data();
        stream.avail_out = static_cast<uInt>(output.size());
        result = inflate(&stream, Z_NO_FLUSH);
        // No progress for want of input: more is read above, if there is.
        if (result == Z_BUF_ERROR) result = Z_OK;
        // Also called with an empty piece when inflate produced nothing this round.
        wanted = consume(std::span(output).first(output.size() - stream.avail_out));
    }
    const Inflated inflated{.complete = result == Z_STREAM_END,
                            .end = offset + consumed - stream.avail_in,
                            .size = stream.total_out};
    inflateEnd(&stream);
    return inflated;
}

}  // namespace korvane::verdict
