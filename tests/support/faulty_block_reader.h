#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/block_reader.h"

namespace korvane::test {

// Reads from memory, and fails on purpose: every request that touches the
// failing byte errors out, and requests can be made to deliver at most a
// given number of bytes. It records the sizes of the requests it served.
class FaultyBlockReader : public platform::BlockReader {
public:
    explicit FaultyBlockReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    std::optional<std::uint64_t> failingByte;
    std::size_t maximumDelivery = SIZE_MAX;
    std::vector<std::size_t> requestSizes;

    platform::IoResult ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override {
        requestSizes.push_back(buffer.size());
        if (failingByte && *failingByte >= offset && *failingByte < offset + buffer.size()) {
            return {0, platform::kErrorReadFault};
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

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace korvane::test
