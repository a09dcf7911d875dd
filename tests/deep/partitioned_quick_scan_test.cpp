// The quick phase of a whole-disk deep scan: the free sectors it gives the
// sweep across partitions, and its items counted from the disk's start on
// the way out and from their partition's on the way back to their engine.
#include "deep/partitioned_quick_scan.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace korvane::deep {
namespace {

// A quick engine of one partition: fixed free runs (relative to the
// partition), one found file, and what it was last asked about.
class PartitionEngine : public IFileRecoveryParse {
public:
    struct Run {
        std::uint64_t start = 0;
        std::uint64_t length = 0;
    };
    PartitionEngine(std::vector<Run> freeRuns, bool mapReads)
        : freeRuns_(std::move(freeRuns)), mapReads_(mapReads) {}

    Status BuildUsageMap() override { return mapReads_ ? 0 : platform::kErrorReadFault; }
    Status NextFreeExtent(std::uint64_t& position, std::uint64_t& length) override {
        length = 0;
        for (const Run& run : freeRuns_) {
            if (run.start + run.length <= position) continue;
            position = std::max(position, run.start);
            length = run.start + run.length - position;
            return 0;
        }
        return 0;
    }
    Status ListByType(const std::string&, std::vector<ScanItem>& items) override {
        ScanItem item{};
        item.entrySector = 7;
        item.volumeBase = 0;
        results::StoreNameText(item.name, "a.txt");
        items.push_back(item);
        return 1;
    }
    Status ComposePath(const ScanItem* item, std::string& path, std::size_t) override {
        asked = *item;
        path = "Documents\\";
        return 0;
    }
    Status RecoverItem(const ScanItem* item, const RecoveryTarget&, int) override {
        asked = *item;
        return 0;
    }

    ScanItem asked{};

private:
    std::vector<Run> freeRuns_;
    bool mapReads_;
};

struct Disk {
    PartitionedQuickScan scan;
    PartitionEngine* first = nullptr;
};

// Partition 1 at 100, 100 sectors, read with a map; 2 at
// 300 without an engine, 3 at 500 whose map does not read.
Disk MakeDisk(std::string firstName) {
    auto first = std::make_unique<PartitionEngine>(
        std::vector<PartitionEngine::Run>{{10, 10}, {50, 10}, {95, 20}}, true);
    PartitionEngine* firstEngine = first.get();
    std::vector<QuickPartition> partitions;
    partitions.push_back({std::move(firstName), 1, 100, 100, std::move(first)});
    partitions.push_back({"p2", 2, 300, 100, nullptr});
    partitions.push_back(
        {"p3", 3, 500, 100,
         std::make_unique<PartitionEngine>(std::vector<PartitionEngine::Run>{{0, 5}}, false)});
    return {PartitionedQuickScan(std::move(partitions), 512), firstEngine};
}

TEST(PartitionedQuickScan, FreeSectorsAreThoseOfEachMapAndAllOutsideThem) {
    Disk disk = MakeDisk("p1");
    ASSERT_EQ(disk.scan.BuildUsageMap(), 0);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> runs;
    std::uint64_t position = 0;
    std::uint64_t length = 0;
    // The last run reaches past any disk: the caller cuts it at the end.
    while (disk.scan.NextFreeExtent(position, length) == 0 && length != 0 &&
           length < std::numeric_limits<std::uint64_t>::max() / 2) {
        runs.emplace_back(position, length);
        position += length;
    }
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> expected = {
        {0, 100}, {110, 10}, {150, 10}, {195, 5}};
    EXPECT_EQ(runs, expected);
    EXPECT_EQ(position, 200u);
}

TEST(PartitionedQuickScan, ItemsCountFromTheDiskStartAndGoBackToTheirPartition) {
    for (const std::string name : {"p1", ""}) {
        SCOPED_TRACE(name);
        Disk disk = MakeDisk(name);
        std::vector<ScanItem> items;
        EXPECT_EQ(disk.scan.ListByType("*.txt", items), 1);
        // The engine of partition 3 lists its file too.
        ASSERT_EQ(items.size(), 2u);
        const ScanItem& found = items.front().volumeBase == 100 ? items.front() : items.back();
        EXPECT_EQ(std::uint64_t{found.volumeBase}, 100u);
        EXPECT_EQ(std::uint64_t{found.entrySector}, 107u);

        std::string path;
        ASSERT_EQ(disk.scan.ComposePath(&found, path, 260), 0);
        EXPECT_EQ(path, name.empty() ? "Documents\\" : "p1\\Documents\\");
        EXPECT_EQ(std::uint64_t{disk.first->asked.entrySector}, 7u);
        EXPECT_EQ(std::uint64_t{disk.first->asked.volumeBase}, 0u);

        disk.first->asked = {};
        EXPECT_EQ(disk.scan.RecoverItem(&found, RecoveryTarget("/nowhere"), 0), 0);
        EXPECT_EQ(std::uint64_t{disk.first->asked.entrySector}, 7u);

        // An item that lies in no partition with an engine is refused.
        ScanItem stray = found;
        stray.volumeBase = 300;
        EXPECT_EQ(disk.scan.ComposePath(&stray, path, 260), platform::kErrorInvalidParameter);
    }
}

}  // namespace
}  // namespace korvane::deep
