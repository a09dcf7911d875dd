#pragma once

#include <memory>

#include "platform/raw_disk.h"
#include "support/faulty_block_reader.h"

namespace korvane::test {

// A disk over a faulty reader the test keeps hold of, with queries that can
// fail. Its geometry has 16 heads of 63 sectors, so that its whole cylinders
// fall short of its length.
class FaultyRawDisk : public platform::RawDisk {
public:
    FaultyRawDisk(std::shared_ptr<FaultyBlockReader> reader, std::uint32_t sectorSize)
        : reader_(std::move(reader)), sectorSize_(sectorSize) {}

    platform::Status geometryStatus = platform::kSuccess;
    platform::Status lengthStatus = platform::kSuccess;

    platform::IoResult ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override {
        return reader_->ReadAt(offset, buffer);
    }
    platform::Status Size(std::uint64_t& size) override { return reader_->Size(size); }
    platform::Status QueryGeometry(platform::DriveGeometry& geometry) override {
        std::uint64_t bytes = 0;
        reader_->Size(bytes);
        geometry = {static_cast<std::int64_t>(bytes / sectorSize_ / (16 * 63)),
                    platform::kMediaTypeFixed, 16, 63, sectorSize_};
        return geometryStatus;
    }
    platform::Status QueryLength(std::uint64_t& bytes) override {
        reader_->Size(bytes);
        if (lengthStatus != platform::kSuccess) bytes = 0;
        return lengthStatus;
    }
    bool IsOnRemovableBus() override { return false; }

private:
    std::shared_ptr<FaultyBlockReader> reader_;
    std::uint32_t sectorSize_;
};

// Sector contents that differ from sector to sector and within one.
inline std::vector<std::uint8_t> NumberedSectors(std::size_t sectors, std::uint32_t sectorSize) {
    std::vector<std::uint8_t> bytes(sectors * sectorSize);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>((i / sectorSize) * 7 + i % 251);
    }
    return bytes;
}

}  // namespace korvane::test
