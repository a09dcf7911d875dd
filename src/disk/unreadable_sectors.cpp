/*
 * Keeps two sets of byte ranges, failed and zeroed, under one mutex, each as a map from start to
 * end. Add widens a range to whole sectors and puts it in both sets (failed ones only) through
 * Insert. Insert merges overlapping or touching ranges and returns how many bytes were new, so
 * zeroedBytes_ grows only by bytes not seen before, and Count divides it by the sector size.
 */
#include "disk/unreadable_sectors.h"

#include <algorithm>
#include <iterator>

namespace korvane::disk {

std::uint64_t UnreadableSectors::Insert(Ranges& ranges, std::uint64_t start, std::uint64_t end) {
    std::uint64_t bytesBefore = 0;
    auto next = ranges.upper_bound(start);
    if (next != ranges.begin()) {
        // A range ending at or after start touches or overlaps the new one and is absorbed: with
        // [0,512) present, inserting [512,1024) gives [0,1024).
        if (const auto before = std::prev(next); before->second >= start) {
            start = before->first;
            end = std::max(end, before->second);
            bytesBefore += before->second - before->first;
            ranges.erase(before);
        }
    }
    while (next != ranges.end() && next->first <= end) {
        end = std::max(end, next->second);
        bytesBefore += next->second - next->first;
        next = ranges.erase(next);
    }
    ranges.emplace(start, end);
    // The new bytes are the merged span less what the absorbed ranges held. Inserting [100,200)
    // inside [0,1024) adds 0.
    return end - start - bytesBefore;
}

void UnreadableSectors::Add(std::uint64_t offset, std::uint64_t byteCount, bool failed) {
    if (byteCount == 0) return;
    const std::uint64_t start = offset / sectorSize_ * sectorSize_;
    // Both ends are rounded outward to the sector size: offset 700 with 100 bytes at 512 becomes
    // [512,1024).
    const std::uint64_t end = (offset + byteCount + sectorSize_ - 1) / sectorSize_ * sectorSize_;
    const std::scoped_lock lock(mutex_);
    if (failed) Insert(failed_, start, end);
    zeroedBytes_ += Insert(zeroed_, start, end);
}

void UnreadableSectors::AddFailed(std::uint64_t offset, std::uint64_t byteCount) {
    Add(offset, byteCount, true);
}

void UnreadableSectors::AddSkipped(std::uint64_t offset, std::uint64_t byteCount) {
    Add(offset, byteCount, false);
}

bool UnreadableSectors::Failed(std::uint64_t offset, std::uint64_t byteCount) const {
    const std::scoped_lock lock(mutex_);
    // Only the last range starting before the query's end can overlap it, and it does so when it
    // ends after offset.
    const auto next = failed_.lower_bound(offset + byteCount);
    return next != failed_.begin() && std::prev(next)->second > offset;
}

std::uint64_t UnreadableSectors::Count() const {
    const std::scoped_lock lock(mutex_);
    return zeroedBytes_ / sectorSize_;
}

void UnreadableSectors::Merge(const UnreadableSectors& other) {
    if (&other == this) return;
    Ranges failed;
    Ranges zeroed;
    {
        const std::scoped_lock lock(other.mutex_);
        failed = other.failed_;
        zeroed = other.zeroed_;
    }
    // Copies are taken under the other set's lock alone and then added through this set's own
    // locking, so the two mutexes are never held together. Each range is widened again to this
    // set's sector size.
    for (const auto& [start, end] : failed) AddFailed(start, end - start);
    for (const auto& [start, end] : zeroed) AddSkipped(start, end - start);
}

}  // namespace korvane::disk
