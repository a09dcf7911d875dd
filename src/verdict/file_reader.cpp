/*
 * Serves a file's bytes from two cached windows of up to 64 KiB each, and reads the disk only when
 * neither window holds the offset asked for. ReadAt copies from the windows and Stream hands them
 * out, each taking the part of a window that covers the current step. Reads stop at size_, so
 * reading past the end gives a short result rather than an error. A stop request or a failed
 * system read throws CheckAbandoned from WindowAt.
 */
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

const FileReader::Window& FileReader::WindowAt(std::uint64_t offset) {
    for (std::size_t index = 0; index < 2; ++index) {
        const Window& window = windows_[index];
        // Written as a difference so that an empty window, such as one not yet filled or cleared
        // after a failure, never matches.
        if (offset >= window.start && offset - window.start < window.bytes.size()) {
            lastUsed_ = index;
            return window;
        }
    }
    // Asked only when the disk must be read, so reads from the cache never stop the check.
    if (stopRequested_ && stopRequested_()) throw CheckAbandoned{};
    // Replaces the window not used last, keeping the one the previous read hit.
    lastUsed_ = 1 - lastUsed_;
    Window& window = windows_[lastUsed_];
    // Callers keep offset below size_; near the end the window shrinks, so an offset 10 bytes
    // before size_ reads 10 bytes.
    window.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kWindowSize, size_ - offset)));
    window.start = offset;
    std::size_t done = 0;
    while (done < window.bytes.size()) {
        const platform::IoResult result =
            file_.ReadAt(offset + done, std::span(window.bytes).subspan(done));
        if (result.status != platform::kSuccess || result.bytes == 0) {
            // Emptied so the half-filled window never matches a later offset.
            window.bytes.clear();
            throw CheckAbandoned{};
        }
        done += result.bytes;
    }
    return window;
}

std::size_t FileReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) {
    std::size_t done = 0;
    while (done < buffer.size() && offset + done < size_) {
        const Window& window = WindowAt(offset + done);
        const std::size_t inWindow = static_cast<std::size_t>(offset + done - window.start);
        const std::size_t count = std::min(buffer.size() - done, window.bytes.size() - inWindow);
        std::memcpy(buffer.data() + done, window.bytes.data() + inWindow, count);
        done += count;
    }
    return done;
}

bool FileReader::Stream(std::uint64_t offset, std::uint64_t length,
                        const std::function<void(std::span<const std::uint8_t>)>& consume) {
    // Checked without computing offset + length, which could overflow.
    if (offset > size_ || size_ - offset < length) return false;
    std::uint64_t done = 0;
    while (done < length) {
        const Window& window = WindowAt(offset + done);
        const std::size_t inWindow = static_cast<std::size_t>(offset + done - window.start);
        const std::size_t count = static_cast<std::size_t>(
            std::min<std::uint64_t>(length - done, window.bytes.size() - inWindow));
        consume(std::span<const std::uint8_t>(window.bytes).subspan(inWindow, count));
        done += count;
    }
    return true;
}

}  // namespace korvane::verdict
