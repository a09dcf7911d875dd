/*
 * Opens the raw disk of an ext volume and does nothing more: building the usage map returns status
 * 1, and the free-extent query always reports length 0.
 */
#include "engine/fast_ext_recovery.h"

namespace korvane::engine {

Status CFastExtRecovery::OpenVolume(std::uint32_t diskNumber, std::uint64_t, std::uint64_t,
                                    std::uint16_t) {
    return platform::OpenRawDisk(diskNumber, disk_);
}

Status CFastExtRecovery::BuildUsageMap() { return 1; }

Status CFastExtRecovery::NextFreeExtent(std::uint64_t&, std::uint64_t& length) {
    length = 0;
    return platform::kSuccess;
}

}  // namespace korvane::engine
