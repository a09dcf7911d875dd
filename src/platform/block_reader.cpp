/*
 * Implements the three readers. File reads go straight to the file; memory reads copy from the
 * bytes held; a stretch reader shifts each offset into another reader and cuts reads short at its
 * byte count. A read that starts at or past the end gives zero bytes and success.
 */
#include "platform/block_reader.h"

#include <algorithm>
#include <cstring>

namespace korvane::platform {

IoResult FileBlockReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) {
    return file_.ReadAt(offset, buffer);
}

Status FileBlockReader::Size(std::uint64_t& size) { return file_.Size(size); }

IoResult MemoryBlockReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) {
    if (offset >= bytes_.size()) return {0, kSuccess};
    // A read that runs over the end is cut short: with 10 bytes held, offset 8 and a 4-byte
    // buffer, 2 bytes are copied.
    const std::size_t count = std::min<std::uint64_t>(buffer.size(), bytes_.size() - offset);
    std::memcpy(buffer.data(), bytes_.data() + offset, count);
    return {count, kSuccess};
}

Status MemoryBlockReader::Size(std::uint64_t& size) {
    size = bytes_.size();
    return kSuccess;
}

IoResult StretchBlockReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) {
    if (offset >= byteCount_) return {0, kSuccess};
    const std::size_t count = std::min<std::uint64_t>(buffer.size(), byteCount_ - offset);
    // The buffer is cut first, so a read never goes past the stretch into the bytes that follow it
    // in the whole.
    return whole_->ReadAt(firstByte_ + offset, buffer.first(count));
}

Status StretchBlockReader::Size(std::uint64_t& size) {
    size = byteCount_;
    return kSuccess;
}

}  // namespace korvane::platform
