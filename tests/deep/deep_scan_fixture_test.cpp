// The deep scan end to end on the partitioned disks of
// make-deep-scan-images.sh: which engine lists each file of the answer key,
// that each is listed once and comes back byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>

#include "deep/deep_scan_test_support.h"
#include "deep/professional_recovery.h"
#include "platform/little_endian.h"
#include "results/scan_item.h"
#include "support/deep_disk_key.h"
#include "support/engine_test_support.h"
#include "support/fake_disk_tree.h"
#include "support/fixtures.h"

namespace korvane::deep {
namespace {

using korvane::test::Copy;
using korvane::test::DeepDiskFile;
using results::ScanItem;

struct Disk {
    const char* name;
    std::uint32_t sectorSize;
};

std::ostream& operator<<(std::ostream& stream, const Disk& disk) { return stream << disk.name; }

struct Partition {
    std::uint64_t first = 0;
    std::uint64_t count = 0;
};

// The primary partitions of the disk's MBR.
std::vector<Partition> Partitions(const std::string& image) {
    const std::vector<std::uint8_t> bytes = korvane::test::ReadWholeFile(image);
    std::vector<Partition> partitions;
    for (std::size_t entry = 446; entry < 510; entry += 16) {
        const std::uint32_t count = platform::LoadLe32(bytes.data() + entry + 12);
        if (count != 0) partitions.push_back({platform::LoadLe32(bytes.data() + entry + 8), count});
    }
    return partitions;
}

// Whether a listed item stands for the key file.
bool Denotes(IFileRecoveryParse& engine, const ScanItem& item, const DeepDiskFile& file) {
    if (item.sourceKind == results::kSourceCarving) {
        return file.CarvedAs(item.entrySector,
                             korvane::test::LowerExtension(results::NameText(item.name)));
    }
    return file.ListedAs(
        korvane::test::FolderPath(engine, item) + std::string(results::NameText(item.name)),
        item.fileSize);
}

struct Figures {
    std::size_t expected = 0;
    std::size_t listed = 0;
    std::size_t exact = 0;
    std::size_t intact = 0;
};

// Every expected file is listed once by its engine, with no carved second
// copy, and the intact ones come back byte for byte.
Figures CheckListedOnce(IFileRecoveryParse& engine, const std::vector<DeepDiskFile>& files,
                        bool wholeDisk) {
    const std::vector<ScanItem> listed = korvane::test::AllFiles(engine);
    korvane::test::TemporaryFolder output;
    Figures figures;
    for (const DeepDiskFile& file : files) {
        // On a whole disk the old volume under partition 2, whose MFT start
        // the FAT format overwrote, is taken to start where the disk does:
        // its files are placed only when their partition is the area.
        if (file.content == "gone" || (wholeDisk && file.engine == "pro-ntfs")) continue;
        ++figures.expected;
        std::vector<const ScanItem*> denoting;
        for (const ScanItem& item : listed) {
            if (Denotes(engine, item, file)) denoting.push_back(&item);
        }
        EXPECT_EQ(denoting.size(), 1u) << file.path;
        if (denoting.empty()) continue;
        const ScanItem& item = *denoting.front();
        EXPECT_EQ(Copy(item.sourceKind), file.SourceKind(wholeDisk)) << file.path;
        ++figures.listed;
        if (!file.Intact()) continue;
        ++figures.intact;
        const std::string target = output.Join(std::to_string(figures.intact));
        EXPECT_EQ(engine.RecoverItem(&item, target, 0), 0) << file.path;
        EXPECT_EQ(korvane::test::FileMd5(target), file.md5) << file.path;
        figures.exact += korvane::test::FileMd5(target) == file.md5 ? 1 : 0;
    }
    return figures;
}

void Report(const std::string& what, const Figures& figures) {
    std::cout << what << ": files expected " << figures.expected << ", listed " << figures.listed
              << ", byte-exact " << figures.exact << " of " << figures.intact << " intact\n";
}

class DeepDisk : public ::testing::TestWithParam<Disk> {
protected:
    void SetUp() override {
        image_ = korvane::test::FixturePath(std::string(GetParam().name) + ".img");
        tree_.AddDisk("sda", image_, {.logicalBlockSize = GetParam().sectorSize});
    }
    std::vector<DeepDiskFile> Key() const {
        return korvane::test::ReadDeepDiskKey(GetParam().name);
    }

    std::string image_;
    korvane::test::FakeDiskTree tree_;
};

TEST_P(DeepDisk, TheWholeDiskSweptListsEachFileOnceFromTheEngineOfItsSectors) {
    korvane::test::ScopedDiskTree scoped(tree_);
    const std::uint64_t sectors = std::filesystem::file_size(image_) / GetParam().sectorSize;
    const auto engine = test::OpenDeepScan(0, 0, sectors);
    ASSERT_NE(engine, nullptr);
    // A partition table is no file system: the whole disk is swept.
    EXPECT_FALSE(engine->HasQuickEngine());
    EXPECT_EQ(engine->SectorSize(), GetParam().sectorSize);
    ASSERT_EQ(engine->Scan(""), 0);

    const Figures figures = CheckListedOnce(*engine, Key(), true);
    Report(std::string(GetParam().name) + " whole disk", figures);
}

TEST_P(DeepDisk, APartitionScannedAsAnAreaHasEachEngineListItsOwnFilesOnce) {
    korvane::test::ScopedDiskTree scoped(tree_);
    const std::vector<DeepDiskFile> key = Key();
    const std::vector<Partition> partitions = Partitions(image_);
    ASSERT_EQ(partitions.size(), 2u);
    for (const Partition& partition : partitions) {
        SCOPED_TRACE(partition.first);
        std::vector<DeepDiskFile> files;
        std::set<std::uint32_t> kinds = {results::kSourceCarving};
        for (const DeepDiskFile& file : key) {
            if (file.partition != partition.first) continue;
            files.push_back(file);
            if (file.content != "gone") kinds.insert(file.SourceKind(false));
        }
        ASSERT_FALSE(files.empty());
        const auto engine = test::OpenDeepScan(0, partition.first, partition.count);
        ASSERT_NE(engine, nullptr);
        EXPECT_TRUE(engine->HasQuickEngine());
        ASSERT_EQ(engine->Scan(""), 0);

        const Figures figures = CheckListedOnce(*engine, files, false);
        Report(std::string(GetParam().name) + " partition at " + std::to_string(partition.first),
               figures);

        // The root listing is not merged: there every engine that found
        // something shows it, the carved copies of deleted pictures too.
        std::set<std::uint32_t> rootKinds;
        const std::vector<ScanItem> root = korvane::test::Children(*engine, nullptr, 0);
        for (const ScanItem& item : root) rootKinds.insert(Copy(item.sourceKind));
        EXPECT_EQ(rootKinds, kinds);
        for (const DeepDiskFile& file : files) {
            if (!file.Intact() || !file.sector ||
                (file.Extension() != "jpg" && file.Extension() != "thm")) {
                continue;
            }
            EXPECT_TRUE(std::any_of(root.begin(), root.end(), [&](const ScanItem& item) {
                return item.sourceKind == results::kSourceCarving && Denotes(*engine, item, file);
            })) << file.path;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Images, DeepDisk,
                         ::testing::Values(Disk{"deep-disk", 512}, Disk{"deep-disk-4k", 4096}));

// A stop between the buffer that holds an MFT's first record and the
// records of its files: the resumed sweep must still place those files on
// their volume (their data, their content check) as one run does.
TEST(DeepDiskResume, AStopJustPastAnMftStartResumesWithItsFilesPlaced) {
    korvane::test::TemporaryFolder folder;
    const std::string whole = test::CopyFixture("deep-disk.img", folder.Path());
    std::filesystem::create_directory(folder.Join("stopped"));
    const std::string stopped = test::CopyFixture("deep-disk.img", folder.Join("stopped"));
    const Partition ntfs = Partitions(whole).front();
    const std::vector<std::uint8_t> disk = korvane::test::ReadWholeFile(whole);
    const std::uint8_t* boot = disk.data() + ntfs.first * 512;
    const std::uint64_t mftStart = ntfs.first + platform::LoadLe64(boot + 0x30) * boot[0x0D];

    auto once = test::OpenDeepScan(whole);
    test::ProgressLog log;
    ASSERT_EQ(test::RunDeepScan(*once, log), 0);

    auto first = test::OpenDeepScan(stopped);
    test::ProgressLog stopLog{.stopWhen = [mftStart](const auto& call) {
        return call.weight == CProfessionalRecovery::kSweepWeight && call.sectorsDone > mftStart;
    }};
    ASSERT_EQ(test::RunDeepScan(*first, stopLog), platform::RECOVERY_CANCELLED);
    first.reset();

    auto second = test::OpenDeepScan(stopped, true);
    ASSERT_TRUE(second->ResumeAvailable());
    ASSERT_EQ(test::RunDeepScan(*second, log), 0);
    EXPECT_EQ(test::TypeListKeys(*second), test::TypeListKeys(*once));
}

}  // namespace
}  // namespace korvane::deep
