#include "verdict/file_reader.h"

#include <algorithm>
#include <cstring>

namespace korvane::verdict {
namespace {

constexpr std::size_t kWindowSize = 64 * 1024;

}  // namespace

FileReader::FileReader(platform::File& file, std::uint64_t size,
                       std::function<bool()> stopRequested)
    : file_(file), size_(size), stopRequested_(std::move(stopRequested)) {}

void FileReader::Fill(std::uint64_t offset) {
    if (stopRequested_ && stopRequested_()) throw CheckAbandoned{};
    window_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kWindowSize, size_ - offset)));
    std::size_t done = 0;
    while (done < window_.size()) {
        const platform::IoResult result =
            file_.ReadAt(offset + done, std::span(window_).subspan(done));
        if (result.status != platform::kSuccess || result.bytes == 0) throw CheckAbandoned{};
        done += result.bytes;
    }
    windowStart_ = offset;
}

std::size_t FileReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) {
    std::size_t done = 0;
    while (done < buffer.size() && offset + done < size_) {
        const std::uint64_t at = offset + done;
        if (at < windowStart_ || at >= windowStart_ + window_.size()) Fill(at);
        const std::size_t inWindow = static_cast<std::size_t>(at - windowStart_);
        const std::size_t count = std::min(buffer.size() - done, window_.size() - inWindow);
        std::memcpy(buffer.data() + done, window_.data() + inWindow, count);
        done += count;
    }
    return done;
}

bool FileReader::Stream(std::uint64_t offset, std::uint64_t length,
                        const std::function<void(std::span<const std::uint8_t>)>& consume) {
    if (offset > size_ || size_ - offset < length) return false;
    std::uint64_t done = 0;
    while (done < length) {
        const std::uint64_t at = offset + done;
        if (at < windowStart_ || at >= windowStart_ + window_.size()) Fill(at);
        const std::size_t inWindow = static_cast<std::size_t>(at - windowStart_);
        const std::size_t count = static_cast<std::size_t>(
            std::min<std::uint64_t>(length - done, window_.size() - inWindow));
        consume(std::span<const std::uint8_t>(window_).subspan(inWindow, count));
        done += count;
    }
    return true;
}

}  // namespace korvane::verdict
