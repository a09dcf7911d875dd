/*
 * Finds where a gzip member or raw deflate stream ends by feeding zlib the bytes FileStream hands
 * out from the start offset until inflate reports the stream's end. Inflater owns the z_stream, so
 * inflateEnd runs on every return path once init succeeded. The output buffer is only scratch:
 * each call overwrites it, and only the amount written counts toward the 16 GiB bound.
 */
#include "signatures/deflate_end.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "signatures/format_bytes.h"

namespace korvane::signatures {
namespace {

constexpr std::uint64_t kMostInflatedBytes = 16 * kGiB;
constexpr std::size_t kOutputBytes = 64 * 1024;
// zlib's window bits: the largest window, read with a gzip wrapper or raw.
constexpr int kGzipWindowBits = 16 + MAX_WBITS;
constexpr int kRawWindowBits = -MAX_WBITS;

// An inflate stream that is ended however the search ends.
class Inflater {
public:
    explicit Inflater(DeflateWrapping wrapping) {
        ready_ = inflateInit2(&stream_, wrapping == DeflateWrapping::kGzipMember ? kGzipWindowBits
                                                                                : kRawWindowBits) ==
                 Z_OK;
    }
    ~Inflater() {
        if (ready_) inflateEnd(&stream_);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool ready() const { return ready_; }
    z_stream& stream() { return stream_; }

private:
    z_stream stream_{};
    bool ready_ = false;
};

}  // namespace

std::optional<std::uint64_t> DeflateStreamEnd(FileStream& file, std::uint64_t start,
                                              DeflateWrapping wrapping) {
    Inflater inflater(wrapping);
    if (!inflater.ready()) return std::nullopt;
    z_stream& stream = inflater.stream();
    std::vector<std::uint8_t> output(kOutputBytes);
    std::uint64_t consumed = 0;
    std::uint64_t inflated = 0;
    // Each pass gives zlib all that From returns, which reaches only to the end of the stream's
    // loaded block; consumed counts what zlib took, so the next pass starts where it stopped.
    while (inflated <= kMostInflatedBytes) {
        const std::span<const std::uint8_t> input = file.From(start + consumed);
        if (input.empty()) return std::nullopt;
        // uInt may be narrower than size_t; the clamp keeps avail_in exact, so given minus what is
        // left is the true count taken.
        const auto given = static_cast<uInt>(
            std::min<std::size_t>(input.size(), std::numeric_limits<uInt>::max()));
        // zlib reads its input through a pointer to non-const bytes.
        stream.next_in = const_cast<Bytef*>(input.data());
        stream.avail_in = given;
        int status = Z_OK;
        while (stream.avail_in > 0 && status == Z_OK) {
            stream.next_out = output.data();
            stream.avail_out = static_cast<uInt>(output.size());
            status = inflate(&stream, Z_NO_FLUSH);
            inflated += output.size() - stream.avail_out;
            if (inflated > kMostInflatedBytes) return std::nullopt;
        }
        // E.g. start 100 and 500 bytes taken when Z_STREAM_END comes back gives an end of 600,
        // just past the gzip trailer or the final raw block.
        consumed += given - stream.avail_in;
        if (status == Z_STREAM_END) return start + consumed;
        // A buffer error with input left is no progress: damaged data.
        if (status != Z_OK) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace korvane::signatures
