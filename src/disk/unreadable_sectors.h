#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace korvane::disk {

// The distinct sectors of one source that reads gave as zeros, kept as
// byte ranges so that a long dead stretch costs one entry, and shared by
// every device a scan reads the source through (its sweep, its engines,
// its recognition of the area): a sector met by several of them counts
// once. Places are byte offsets on the source, so that readers counting in
// other sector sizes agree, and each range is widened to whole sectors of
// the size the set counts in; a set of one device's own counts sector
// numbers, in sectors of 1. Safe to use from several threads.
class UnreadableSectors {
public:
    explicit UnreadableSectors(std::uint32_t sectorSize = 512) : sectorSize_(sectorSize) {}

    // Bytes that were read and failed: they are not asked for again.
    void AddFailed(std::uint64_t offset, std::uint64_t byteCount);
    // Bytes given as zeros without being read (a dead stretch skipped);
    // a later read tries them.
    void AddSkipped(std::uint64_t offset, std::uint64_t byteCount);
    // Whether any of the bytes lies in a range that failed: a larger
    // sector holding a failed smaller one fails too.
    bool Failed(std::uint64_t offset, std::uint64_t byteCount) const;
    // Distinct sectors added either way.
    std::uint64_t Count() const;
    // Adds every range of other to this set.
    void Merge(const UnreadableSectors& other);

private:
    // Start to end of disjoint, non-touching ranges.
    using Ranges = std::map<std::uint64_t, std::uint64_t>;
    // Adds [start, end) to the ranges; answers the bytes new to them.
    static std::uint64_t Insert(Ranges& ranges, std::uint64_t start, std::uint64_t end);
    void Add(std::uint64_t offset, std::uint64_t byteCount, bool failed);

    const std::uint32_t sectorSize_;
    mutable std::mutex mutex_;
    // Guarded by mutex_.
    Ranges failed_;
    Ranges zeroed_;
    std::uint64_t zeroedBytes_ = 0;
};

}  // namespace korvane::disk
