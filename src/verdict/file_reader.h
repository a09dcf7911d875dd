#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/file.h"

namespace korvane::verdict {

// Thrown when the file cannot be read or the check is asked to stop: the
// check then knows nothing, which is not the same as finding damage.
struct CheckAbandoned {};

// Reads a recovered file in bounded pieces. A read past its end is short,
// which the checks take as a cut file; a failing read throws.
class FileReader {
public:
    FileReader(platform::File& file, std::uint64_t size, std::function<bool()> stopRequested);

    std::uint64_t Size() const { return size_; }
    // Up to buffer.size() bytes at offset; fewer only where the file ends.
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer);
    // True when all of buffer's bytes lie in the file and were read.
    bool ReadExactly(std::uint64_t offset, std::span<std::uint8_t> buffer) {
        return ReadAt(offset, buffer) == buffer.size();
    }
    // Hands the length bytes at offset to consume piece by piece; false when
    // the file ends first.
    bool Stream(std::uint64_t offset, std::uint64_t length,
                const std::function<void(std::span<const std::uint8_t>)>& consume);

private:
    struct Window {
        std::vector<std::uint8_t> bytes;
        std::uint64_t start = 0;
    };
    // The window that holds offset, read in when none does.
    const Window& WindowAt(std::uint64_t offset);

    platform::File& file_;
    std::uint64_t size_;
    std::function<bool()> stopRequested_;
    // Two windows of the file, so that the small reads of a walk through
    // it cost one system call per window, even where the walk follows
    // offsets elsewhere as it goes (a table of objects and the objects).
    Window windows_[2];
    std::size_t lastUsed_ = 0;
};

inline std::uint16_t LoadBe16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}
inline std::uint32_t LoadBe32(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

}  // namespace korvane::verdict
