#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/media_listing.h"
#include "support/fake_volume_discovery.h"

namespace korvane::test {

// The system's answers about disks and destinations as a test sets them.
// Disk shapes come from the fake discovery the listing reads.
class FakeMediaQueries : public app::MediaQueries {
public:
    explicit FakeMediaQueries(FakeDiscovery& discovery) : discovery_(discovery) {}

    std::set<std::uint32_t> removableDisks;
    bool mayReadEveryDisk = true;
    // The facts of every destination, and the calls that asked for them.
    disk::DestinationFacts destination;
    std::vector<std::string> askedDestinations;

    bool IsRemovableDisk(std::uint32_t diskNumber) override {
        return removableDisks.contains(diskNumber);
    }
    std::optional<disk::DiskShape> QueryDisk(std::uint32_t diskNumber) override {
        disk::DiskShape shape;
        if (discovery_.QueryDisk(diskNumber, shape) != platform::kSuccess) return std::nullopt;
        return shape;
    }
    disk::DestinationFacts DestinationFacts(const app::SourceArea&, std::uint32_t,
                                            const std::string& outputPath) override {
        askedDestinations.push_back(outputPath);
        return destination;
    }
    bool MayReadEveryDisk() override { return mayReadEveryDisk; }

private:
    FakeDiscovery& discovery_;
};

}  // namespace korvane::test
