/*
 * Double-buffers the sweep's reading. Read serves sectors from current_, and each time it loads a
 * new block it asks the worker thread to fill ahead_ with the sectors that follow. The blocks are
 * exchanged with std::swap, so a hit on the block read ahead costs no copy. The worker touches
 * ahead_ only while requested_ is set, and Read waits for requested_ to clear before using it; a
 * request elsewhere reads synchronously and drops that block.
 */
#include "deep/read_ahead.h"

#include <algorithm>
#include <utility>

#include "disk/read_past_errors.h"

namespace korvane::deep {

// blockSectors_ is at least 1: 512-byte sectors give 2048 per block, 4096-byte ones 256, and
// sectors above 1 MiB give a block of one.
ReadAhead::ReadAhead(disk::SectorDevice device, std::uint32_t sectorSize)
    : device_(std::move(device)),
      sectorSize_(sectorSize),
      blockSectors_(std::max<std::uint32_t>(kBlockBytes / sectorSize, 1)) {
    current_.bytes.resize(std::size_t{blockSectors_} * sectorSize);
    ahead_.bytes.resize(current_.bytes.size());
    worker_ = std::thread([this] { Run(); });
}

ReadAhead::~ReadAhead() {
    {
        const std::lock_guard lock(mutex_);
        // A read already running finishes before join returns, while a pending request is dropped
        // because Run checks stopping_ before requested_.
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void ReadAhead::ReadBlock(Block& block, std::uint64_t first, std::uint64_t end) {
    block.first = first;
    block.count = static_cast<std::uint32_t>(std::min<std::uint64_t>(blockSectors_, end - first));
    block.sectorsRead = 0;
    // One request for the whole block first: the page cache and the disk
    // serve a megabyte at once far cheaper than in requests of 64 KiB, which
    // cost a third of the reading. What it leaves (a short read, an error)
    // is read by the sector device's own rules.
    if (first < device_.sectorCount && block.count <= device_.sectorCount - first) {
        const platform::IoResult whole = device_.handle->ReadAt(
            first * sectorSize_,
            std::span(block.bytes).first(std::size_t{block.count} * sectorSize_));
        if (whole.status == platform::kSuccess) {
            // A trailing partial sector is not counted, so the fallback below reads it again.
            block.sectorsRead = static_cast<std::uint32_t>(whole.bytes / sectorSize_);
        }
    }
    if (block.sectorsRead < block.count) {
        std::uint32_t rest = 0;
        disk::ReadSectors(block.count - block.sectorsRead, device_,
                          block.bytes.data() + std::size_t{block.sectorsRead} * sectorSize_,
                          first + block.sectorsRead, sectorSize_, rest);
        block.sectorsRead += rest;
    }
}

void ReadAhead::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return stopping_ || requested_; });
        if (stopping_) return;
        // Only this thread touches the block while it is asked for.
        const std::uint64_t first = ahead_.first;
        const std::uint64_t end = requestEnd_;
        // The lock is released during the read so that Read and the destructor can still take it.
        lock.unlock();
        ReadBlock(ahead_, first, end);
        lock.lock();
        requested_ = false;
        ready_ = true;
        changed_.notify_all();
    }
}

std::span<const std::uint8_t> ReadAhead::Read(std::uint64_t first, std::uint32_t count,
                                              std::uint64_t end) {
    if (!current_.Holds(first, count)) {
        std::unique_lock lock(mutex_);
        // Waits for a read ahead in progress, since ahead_ belongs to the worker until requested_
        // clears.
        changed_.wait(lock, [this] { return !requested_; });
        // Example with 2048-sector blocks: Read(0, 128, end) loads sectors 0 to 2047 itself and
        // requests 2048; a later Read(2048, ...) swaps that block in.
        if (ready_ && ahead_.first == first) {
            std::swap(current_, ahead_);
        } else {
            ReadBlock(current_, first, end);
        }
        ready_ = false;
        if (const std::uint64_t next = current_.first + current_.count; next < end) {
            ahead_.first = next;
            requestEnd_ = end;
            requested_ = true;
            changed_.notify_all();
        }
    }
    const std::uint64_t offset = first - current_.first;
    const std::uint32_t readable =
        current_.sectorsRead > offset
            ? std::min<std::uint32_t>(count,
                                      static_cast<std::uint32_t>(current_.sectorsRead - offset))
            : 0;
    // Only a block read short has the missing sectors reread past errors, and then the whole
    // requested span is returned; otherwise only the readable part is.
    if (readable < count && current_.sectorsRead < current_.count) {
        disk::ReadRestPastErrors(readable, count, device_,
                                 current_.bytes.data() + offset * sectorSize_, first, sectorSize_);
        return std::span(current_.bytes)
            .subspan(offset * sectorSize_, std::size_t{count} * sectorSize_);
    }
    return std::span(current_.bytes)
        .subspan(offset * sectorSize_, std::size_t{readable} * sectorSize_);
}

}  // namespace korvane::deep
