/*
 * Tests MediaListing, which owns a disk discovery and media queries. On each Refresh it reports a
 * MediaChange: the disks that arrived, with their partition records and removable flags, and the
 * numbers of disks that departed. kFull relists everything, kAdd reports only disks not yet shown,
 * and kRemove reports whole disks to drop. LastListing, IsShown and DisksMayBeMissing read the
 * state the latest refresh left. FakeMachine keeps raw pointers to the fakes so tests can change
 * the machine after the listing has taken ownership.
 */
#include "app/media_listing.h"

#include <gtest/gtest.h>

#include "support/fake_media_queries.h"

namespace korvane::app {
namespace {

using test::FakeDiscovery;
using test::FakeMediaQueries;

// A listing over fake disks that the test keeps changing.
struct FakeMachine {
    // Non-owning: the listing owns this discovery, so the pointer is valid only while listing
    // lives.
    FakeDiscovery* discovery;
    FakeMediaQueries* queries;
    std::unique_ptr<MediaListing> listing;

    FakeMachine() {
        auto ownedDiscovery = std::make_unique<FakeDiscovery>();
        auto ownedQueries = std::make_unique<FakeMediaQueries>(*ownedDiscovery);
        // The raw pointers are taken before the moves, because after std::move the unique_ptrs are
        // empty.
        discovery = ownedDiscovery.get();
        queries = ownedQueries.get();
        listing =
            std::make_unique<MediaListing>(std::move(ownedDiscovery), std::move(ownedQueries));
    }

    // A disk of 100,000 sectors filled by volumes of the given sizes, the
    // first at sector 2,048 (the hole before it is too short to list).
    void AddDisk(std::uint32_t number, std::vector<std::uint64_t> volumeSectors) {
        // The disk's size is 2048 plus the volume sizes, so the volumes fill it to its end;
        // {40000, 60000} gives a disk of 102,048 sectors.
        std::uint64_t first = 2048;
        for (std::uint64_t sectors : volumeSectors) first += sectors;
        discovery->AddDisk(number, first);
        first = 2048;
        std::uint32_t partition = 1;
        for (std::uint64_t sectors : volumeSectors) {
            // Labels read D<disk>P<partition>, so disk 0's second volume is "D0P2"; Summary
            // identifies records by these labels.
            discovery->AddVolume(number, partition, first, sectors).identity.label =
                "D" + std::to_string(number) + "P" + std::to_string(partition);
            ++partition;
            first += sectors;
        }
    }
};

// A change as disk -> labels of its records, and the disks that leave.
struct Summary {
    // Each arrived disk is paired with its records' labels in listing order; removable runs
    // parallel, with one flag per arrived disk.
    std::vector<std::pair<std::int32_t, std::vector<std::string>>> arrived;
    std::vector<bool> removable;
    std::vector<std::int32_t> departed;
    bool operator==(const Summary&) const = default;
};

// Lets a failing EXPECT_EQ print both summaries in a readable form.
std::ostream& operator<<(std::ostream& out, const Summary& summary) {
    out << "arrived {";
    for (const auto& [disk, labels] : summary.arrived) {
        out << " " << disk << ":";
        for (const auto& label : labels) out << label << ",";
    }
    out << " } removable {";
    for (bool removable : summary.removable) out << removable << " ";
    out << "} departed {";
    for (auto disk : summary.departed) out << disk << " ";
    return out << "}";
}

Summary Summarise(const MediaChange& change) {
    Summary summary;
    for (const ArrivedDisk& disk : change.arrived) {
        std::vector<std::string> labels;
        for (const auto& record : disk.records) labels.push_back(record.label);
        summary.arrived.emplace_back(disk.diskNumber, labels);
        summary.removable.push_back(disk.removable);
    }
    summary.departed = change.departed;
    return summary;
}

TEST(MediaListing, RefreshesBringInNewDisksAndLetWholeDisksGo) {
    FakeMachine machine;
    machine.AddDisk(0, {40000, 60000});
    // Disk 1 will be reported removable once it arrives; disk 0 is not.
    machine.queries->removableDisks = {1};

    // Each step changes the machine, then refreshes.
    const struct {
        const char* name;
        std::function<void(FakeMachine&)> change;
        MediaRefresh mode;
        Summary expected;
    } steps[] = {
        {"the first listing shows every disk with its records in order",
         [](FakeMachine&) {},
         MediaRefresh::kFull,
         {{{0, {"D0P1", "D0P2"}}}, {false}, {}}},
        {"nothing new: an arrival brings nothing", [](FakeMachine&) {}, MediaRefresh::kAdd, {}},
        {"a stick with two partitions comes in whole, and the listed disk is not repeated",
         [](FakeMachine& m) {
             // Disk 1 gets 62,048 sectors with two volumes of 30,000 sectors each.
             m.AddDisk(1, {30000, 30000});
         },
         MediaRefresh::kAdd,
         {{{1, {"D1P1", "D1P2"}}}, {true}, {}}},
        {"a removal that took nothing lets no disk go",
         [](FakeMachine&) {},
         MediaRefresh::kRemove,
         {}},
        {"the first partition of the stick deleted: the whole stick leaves",
         [](FakeMachine& m) {
             // Deleting one partition of a shown disk makes the next kRemove refresh drop the
             // whole disk, not one record.
             std::erase_if(m.discovery->volumes, [](const platform::VolumeEntry& volume) {
                 return volume.diskNumber == 1 && volume.partitionNumber == 1;
             });
         },
         MediaRefresh::kRemove,
         {{}, {}, {1}}},
        {"the next arrival lists the stick again as it is now: free space, then its second "
         "partition",
         [](FakeMachine&) {},
         MediaRefresh::kAdd,
         {{{1, {"", "D1P2"}}}, {true}, {}}},
        {"unplugged: the stick leaves",
         [](FakeMachine& m) { m.discovery->RemoveDisk(1); },
         MediaRefresh::kRemove,
         {{}, {}, {1}}},
        {"a full refresh lists everything again",
         [](FakeMachine&) {},
         MediaRefresh::kFull,
         {{{0, {"D0P1", "D0P2"}}}, {false}, {}}},
    };
    for (const auto& step : steps) {
        // The steps share one machine and run in order, so each expectation depends on the steps
        // before it.
        step.change(machine);
        EXPECT_EQ(Summarise(machine.listing->Refresh(step.mode)), step.expected) << step.name;
    }
    // After the final full refresh, disk 0 is shown with its two records and the unplugged disk 1
    // is not.
    EXPECT_TRUE(machine.listing->IsShown(0));
    EXPECT_FALSE(machine.listing->IsShown(1));
    ASSERT_EQ(machine.listing->LastListing().size(), 2u);
}

TEST(MediaListing, TheLastListingFollowsEveryRefresh) {
    FakeMachine machine;
    machine.AddDisk(0, {50000});
    machine.listing->Refresh(MediaRefresh::kFull);
    machine.AddDisk(1, {50000});
    machine.listing->Refresh(MediaRefresh::kAdd);
    ASSERT_EQ(machine.listing->LastListing().size(), 2u);
    machine.discovery->RemoveDisk(0);
    machine.listing->Refresh(MediaRefresh::kRemove);
    ASSERT_EQ(machine.listing->LastListing().size(), 1u);
    EXPECT_EQ(machine.listing->LastListing()[0].label, "D1P1");
    // With disk 0 gone, the one remaining record, D1P1, is numbered 1.
    EXPECT_EQ(machine.listing->LastListing()[0].letter, 1);
}

// Disks may be missing when the queries say not every disk may be read, or when some disk failed;
// only the case with both conditions good gives false.
TEST(MediaListing, SaysWhenDisksMayBeMissing) {
    const struct {
        bool mayReadEveryDisk;
        bool unreadableDisk;
        bool expected;
    } cases[] = {
        {true, false, false},
        {false, false, true},
        {true, true, true},
        {false, true, true},
    };
    for (const auto& c : cases) {
        FakeMachine machine;
        machine.AddDisk(0, {50000});
        // Disk 1 fails with access denied while disk 0 lists normally.
        if (c.unreadableDisk) machine.discovery->failingDisks[1] = platform::kErrorAccessDenied;
        machine.queries->mayReadEveryDisk = c.mayReadEveryDisk;
        machine.listing->Refresh(MediaRefresh::kFull);
        EXPECT_EQ(machine.listing->DisksMayBeMissing(), c.expected)
            << "may read " << c.mayReadEveryDisk << ", unreadable disk " << c.unreadableDisk;
    }
}

TEST(MediaListing, RowNamesCarryTheRunningNumberAndTheLabel) {
    const struct {
        std::uint16_t number;
        const char* label;
        const char* expected;
    } cases[] = {
        {1, "DATA", "1:\\ DATA"},
        {1, "", "1:\\ "},
        {12, "Camera card", "12:\\ Camera card"},
    };
    for (const auto& c : cases) {
        PartitionRecord record;
        record.letter = c.number;
        record.label = c.label;
        EXPECT_EQ(RowNameText(record), c.expected);
    }
}

}  // namespace
}  // namespace korvane::app
