#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "disk/sector_device.h"

namespace korvane::deep {

// Reads the sweep's sectors a block ahead on a thread of its own while the
// current block is examined, from a device of its own (the examining thread
// reads through another). Blocks hold many sweep buffers, so that handing
// them over costs next to nothing; each sector is read once unless the
// sweep jumps (a carved file's skip, the next free run), which drops the
// block read ahead.
class ReadAhead {
public:
    // A block: 16 sweep buffers of 64 KiB.
    static constexpr std::uint32_t kBlockBytes = 1 << 20;

    ReadAhead(disk::SectorDevice device, std::uint32_t sectorSize);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The count of sectors from first, valid until the next call; no sector
    // is read past the sector end. Where the large read fails, the sectors
    // are read again one stretch and one sector at a time, once: those that
    // stay unreadable (or are skipped in a dead stretch) come as zeros and
    // join the device's unreadable sectors. Empty when the range lies past
    // the device's end.
    std::span<const std::uint8_t> Read(std::uint64_t first, std::uint32_t count, std::uint64_t end);

private:
    struct Block {
        std::vector<std::uint8_t> bytes;
        std::uint64_t first = 0;
        std::uint32_t count = 0;
        std::uint32_t sectorsRead = 0;
        bool Holds(std::uint64_t sector, std::uint32_t sectors) const {
            return sector >= first && sector - first + sectors <= count;
        }
    };

    void ReadBlock(Block& block, std::uint64_t first, std::uint64_t end);
    void Run();

    disk::SectorDevice device_;
    const std::uint32_t sectorSize_;
    const std::uint32_t blockSectors_;
    Block current_;

    std::mutex mutex_;
    std::condition_variable changed_;
    // Guarded by mutex_: whether the block ahead is asked for or read.
    bool requested_ = false;
    bool ready_ = false;
    bool stopping_ = false;
    std::uint64_t requestEnd_ = 0;
    Block ahead_;
    std::thread worker_;
};

}  // namespace korvane::deep
