#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "disk/sector_device.h"
#include "engine/store_backed_engine.h"
#include "platform/block_reader.h"

namespace korvane::engine {

// A quick engine that reads one volume from a sector device: an image, a
// reader of an image's bytes, or a range of a physical disk. Opening is the
// same for all of them; what the volume's boot sector says is the engine's.
class VolumeDeviceEngine : public StoreBackedEngine {
public:
    Status OpenImage(const std::string& imagePath, std::uint16_t volumeTag) override;
    Status OpenVolume(std::uint32_t diskNumber, std::uint64_t firstSector,
                      std::uint64_t sectorCount, std::uint16_t volumeTag) override;
    // Opens on any reader of an image's bytes, as OpenImage does on a file
    // (tests and fuzzers pass buffers and failing readers).
    Status OpenReader(std::unique_ptr<platform::BlockReader> reader, std::uint16_t volumeTag);
    std::uint64_t UnreadableSectors() override { return device_.unreadable->Count(); }
    void CountUnreadableIn(const std::shared_ptr<disk::UnreadableSectors>& sectors) override {
        disk::ShareUnreadable(device_, sectors);
    }
    std::uint64_t OwnUnreadableSectors() override { return device_.ownUnreadable->Count(); }

protected:
    // Reads the boot sector at bootOffset bytes of the open device; the
    // area starts at firstSector and holds sectorCount sectors of
    // deviceSectorSize bytes. Sets opened_ when the volume can be scanned.
    virtual Status OpenOnDevice(std::uint64_t bootOffset, std::uint64_t firstSector,
                                std::uint64_t sectorCount, std::uint32_t deviceSectorSize,
                                std::uint16_t volumeTag) = 0;

    disk::SectorDevice device_;
    bool opened_ = false;
};

}  // namespace korvane::engine
