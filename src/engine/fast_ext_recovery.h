#pragma once

#include "engine/file_recovery_parse.h"
#include "platform/raw_disk.h"

namespace korvane::engine {

// The engine for ext volumes in quick mode. It recognises nothing: opening
// checks that the disk can be read, and a scan ends at once with nothing
// found.
class CFastExtRecovery : public IFileRecoveryParse {
public:
    Status OpenVolume(std::uint32_t diskNumber, std::uint64_t firstSector,
                      std::uint64_t sectorCount, std::uint16_t volumeTag) override;
    // No allocation map exists and no free extent follows.
    Status BuildUsageMap() override;
    Status NextFreeExtent(std::uint64_t& position, std::uint64_t& length) override;

private:
    std::unique_ptr<platform::RawDisk> disk_;
};

}  // namespace korvane::engine
