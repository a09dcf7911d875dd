#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/block_reader.h"

namespace korvane::test {

// A stretch of bytes, [begin, end).
struct ByteRange {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;

    bool Touches(std::uint64_t offset, std::size_t size) const {
        return begin < offset + size && offset < end;
    }
};

// Reads from memory, and fails on purpose, as a failing disk does: every
// request that touches the failing byte or a bad range errors out (a bad
// range can be made to read after a number of failed tries), requests that
// touch a slow range take their time, and once a request touches the
// vanishing byte the reader answers every request as an unplugged disk.
// Requests can be made to deliver at most a given number of bytes. It
// records the offsets and sizes of the requests it served, and serves one
// request at a time, as readers on several threads share it.
class FaultyBlockReader : public platform::BlockReader {
public:
    explicit FaultyBlockReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    std::optional<std::uint64_t> failingByte;
    std::vector<ByteRange> badRanges;
    // Failed requests a bad range answers before it reads; 0: never reads.
    int badRangeFailures = 0;
    std::vector<ByteRange> slowRanges;
    std::chrono::microseconds slowness{0};
    std::optional<std::uint64_t> vanishingByte;
    std::size_t maximumDelivery = SIZE_MAX;
    std::vector<std::size_t> requestSizes;
    std::vector<std::uint64_t> requestOffsets;

    platform::IoResult ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override {
        const std::lock_guard lock(mutex_);
        requestSizes.push_back(buffer.size());
        requestOffsets.push_back(offset);
        if (vanishingByte &&
            ByteRange{*vanishingByte, *vanishingByte + 1}.Touches(offset, buffer.size())) {
            vanished_ = true;
        }
        if (vanished_) return {0, platform::kErrorDeviceNotConnected};
        if (std::any_of(slowRanges.begin(), slowRanges.end(),
                        [&](const ByteRange& r) { return r.Touches(offset, buffer.size()); })) {
            std::this_thread::sleep_for(slowness);
        }
        if (failingByte && *failingByte >= offset && *failingByte < offset + buffer.size()) {
            return {0, platform::kErrorReadFault};
        }
        for (const ByteRange& range : badRanges) {
            if (range.Touches(offset, buffer.size()) &&
                (badRangeFailures == 0 || failuresServed_[range.begin]++ < badRangeFailures)) {
                return {0, platform::kErrorReadFault};
            }
        }
        if (offset >= bytes_.size()) return {0, platform::kSuccess};
        const std::size_t count = std::min({buffer.size(), maximumDelivery,
                                            static_cast<std::size_t>(bytes_.size() - offset)});
        std::memcpy(buffer.data(), bytes_.data() + offset, count);
        return {count, platform::kSuccess};
    }
    platform::Status Size(std::uint64_t& size) override {
        size = bytes_.size();
        return platform::kSuccess;
    }
    // The disk plugged in again.
    void Reattach() {
        vanished_ = false;
        vanishingByte.reset();
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::mutex mutex_;
    bool vanished_ = false;
    std::map<std::uint64_t, int> failuresServed_;
};

}  // namespace korvane::test
