// The quick exFAT scan on an image formatted by mkfs.exfat and filled
// through a FUSE mount: every deleted file of the answer key is found in
// its folder with its size and state and comes back byte for byte; The
// Sleuth Kit lists the same deleted files with the same bytes; the free
// space map follows the allocation bitmap; the backup boot region stands
// in for a damaged main one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "exfat/fast_exfat_recovery.h"
#include "platform/little_endian.h"
#include "set_checksum.h"
#include "support/engine_test_support.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace korvane::exfat {
namespace {

using korvane::test::Children;
using korvane::test::Copy;
using korvane::test::Named;

constexpr const char* kImage = "exfat-deleted";
constexpr std::size_t kKeyFiles = 10;

std::map<std::string, ScanItem> FilesByPath(CFastExFatRecovery& engine) {
    std::map<std::string, ScanItem> files;
    for (const ScanItem& item : korvane::test::AllFiles(engine)) {
        files[korvane::test::FolderPath(engine, item) + std::string(results::NameText(item.name))] =
            item;
    }
    return files;
}

korvane::test::ScannedImage<CFastExFatRecovery> Scan(const std::string& path) {
    return korvane::test::ScanImage<CFastExFatRecovery>(path);
}

std::string Recover(CFastExFatRecovery& engine, const ScanItem& item,
                    const korvane::test::TemporaryFolder& output) {
    const std::string target = output.Join(std::to_string(item.itemIndex));
    EXPECT_EQ(engine.RecoverItem(&item, target, 0), 0) << results::NameText(item.name);
    return target;
}

TEST(FastExFatRecovery, EveryDeletedFileOfTheKeyIsFoundAndComesBack) {
    auto scanned = Scan(korvane::test::FixturePath(std::string(kImage) + ".img"));
    ASSERT_EQ(scanned.status, 0);
    const std::map<std::string, ScanItem> found = FilesByPath(*scanned.engine);
    const auto key = korvane::test::ReadKeyRows(kImage, 4);
    ASSERT_EQ(key.size(), kKeyFiles);
    EXPECT_EQ(found.size(), key.size());
    korvane::test::TemporaryFolder output;
    for (const auto& row : key) {
        const std::string& path = row[0];
        const std::string& content = row[3];
        const auto item = found.find(path);
        ASSERT_NE(item, found.end()) << path;
        EXPECT_EQ(Copy(item->second.fileSize), std::stoull(row[1])) << path;
        EXPECT_EQ(Copy(item->second.sourceKind), results::kSourceQuickExFat);
        // Reused clusters and an entry set whose checksum fails are not
        // vouched for.
        EXPECT_EQ(Copy(item->second.state), content == "intact" ? 1u : 0u) << path;
        const std::string target = Recover(*scanned.engine, item->second, output);
        EXPECT_EQ(std::filesystem::file_size(target), std::stoull(row[1])) << path;
        // The damaged set's clusters were left alone: its bytes are whole.
        if (content != "overwritten") {
            EXPECT_EQ(korvane::test::FileMd5(target), row[2]) << path;
        }
    }
}

TEST(FastExFatRecovery, FoldersLeadingToDeletedFilesFormTheTree) {
    auto scanned = Scan(korvane::test::FixturePath(std::string(kImage) + ".img"));
    CFastExFatRecovery& engine = *scanned.engine;
    const std::vector<ScanItem> root = Children(engine, nullptr, 0);
    for (const char* name :
         {"DCIM", "Documents", "Logs", "OldProject", "Fotos für Oma", "Music", "Damaged"}) {
        EXPECT_NE(Named(root, name), nullptr) << name;
    }
    // The filler's folder holds nothing deleted; nor does Trips, whose
    // deleted folder's cluster a live folder took: its live entries are
    // no files of the deleted one.
    EXPECT_EQ(Named(root, "Trips"), nullptr);
    EXPECT_EQ(root.size(), 7u);

    const ScanItem* dcim = Named(root, "DCIM");
    ASSERT_NE(dcim, nullptr);
    EXPECT_EQ(Copy(dcim->deletedFlag), 0u);
    const std::vector<ScanItem> dcimChildren = Children(engine, dcim, 1);
    const ScanItem* camera = Named(dcimChildren, "100CAMERA");
    ASSERT_NE(camera, nullptr);
    const std::vector<ScanItem> media = Children(engine, camera, 2);
    EXPECT_EQ(media.size(), 2u);
    EXPECT_NE(Named(media, "IMG_0001.JPG"), nullptr);
    EXPECT_EQ(Named(media, "IMG_0002.JPG"), nullptr);

    // A folder deleted with its files and a sub-folder: both marked.
    const ScanItem* project = Named(root, "OldProject");
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(Copy(project->deletedFlag), 1u);
    const std::vector<ScanItem> projectChildren = Children(engine, project, 1);
    EXPECT_EQ(projectChildren.size(), 3u);
    const ScanItem* sub = Named(projectChildren, "sub");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(Copy(sub->deletedFlag), 1u);
    std::uint32_t count = 0;
    ASSERT_EQ(engine.CountFiles(project, 1, count), 0);
    EXPECT_EQ(count, 3u);  // the sub-folder's file too
}

TEST(FastExFatRecovery, SameDeletedFilesAndBytesAsTheSleuthKit) {
    if (!std::filesystem::exists("/usr/bin/fls") || !std::filesystem::exists("/usr/bin/icat")) {
        GTEST_SKIP() << "The Sleuth Kit is not installed";
    }
    const std::string image = korvane::test::FixturePath(std::string(kImage) + ".img");
    const std::map<std::string, std::string> theirs = korvane::test::DeletedFilesByFls(image);
    auto scanned = Scan(image);
    std::map<std::string, ScanItem> ours = FilesByPath(*scanned.engine);
    EXPECT_EQ(theirs.size(), kKeyFiles);
    korvane::test::TemporaryFolder output;
    for (const auto& [path, address] : theirs) {
        const auto item = ours.find(path);
        ASSERT_NE(item, ours.end()) << path;
        // Where the clusters were reused, each tool reads other data.
        if (item->second.state != 0) {
            const korvane::test::ProgramResult icat =
                korvane::test::RunProgram({"/usr/bin/icat", image, address});
            const std::vector<std::uint8_t> recovered =
                korvane::test::ReadWholeFile(Recover(*scanned.engine, item->second, output));
            EXPECT_TRUE(std::string(recovered.begin(), recovered.end()) == icat.standardOutput)
                << path;
        }
        ours.erase(item);
    }
    for (const auto& [path, item] : ours) {
        ADD_FAILURE() << path << " is listed by us alone";
    }
}

TEST(FastExFatRecovery, FreeSpaceIsWhatTheBitmapLeavesFree) {
    auto scanned = Scan(korvane::test::FixturePath(std::string(kImage) + ".img"));
    CFastExFatRecovery& engine = *scanned.engine;
    ASSERT_EQ(engine.BuildUsageMap(), 0);
    const ExFatGeometry& geometry = engine.Geometry();
    std::vector<std::pair<std::uint64_t, std::uint64_t>> extents;
    for (std::uint64_t position = 0, length = 0;; position += length) {
        engine.NextFreeExtent(position, length);
        if (length == 0) break;
        extents.emplace_back(position, length);
    }
    ASSERT_FALSE(extents.empty());
    EXPECT_GE(extents.front().first, geometry.clusterHeapOffset);
    const auto isFree = [&](std::uint32_t cluster) {
        const std::uint64_t sector = geometry.ClusterFirstSector(cluster);
        return std::any_of(extents.begin(), extents.end(), [&](const auto& extent) {
            return sector >= extent.first && sector < extent.first + extent.second;
        });
    };
    const std::map<std::string, ScanItem> found = FilesByPath(engine);
    // A deleted photo's clusters are free; the reused sound file's are not.
    EXPECT_TRUE(isFree(found.at("DCIM/100CAMERA/IMG_0001.JPG").fsId));
    EXPECT_FALSE(isFree(found.at("Music/voice-memo.wav").fsId));
    EXPECT_FALSE(isFree(geometry.rootCluster));
}

TEST(FastExFatRecovery, ASetWhoseNameHashFailsIsNotVouchedFor) {
    korvane::test::TemporaryFolder folder;
    // The deleted set of "old notes.txt": its name entry, two entries after
    // its file entry, holds the name from its third byte on.
    const std::u16string name = u"old notes";
    const std::string image =
        korvane::test::EditedFixture(folder, std::string(kImage) + ".img", [&](auto& bytes) {
            const auto* units = reinterpret_cast<const std::uint8_t*>(name.data());
            const auto at = std::search(bytes.begin(), bytes.end(), units, units + 2 * name.size());
            ASSERT_NE(at, bytes.end());
            const std::size_t file = static_cast<std::size_t>(at - bytes.begin()) - 2 - 64;
            const std::size_t setBytes = (std::size_t{bytes[file + 1]} + 1) * 32;
            bytes[file + 32 + 4] ^= 1;  // the name hash
            platform::StoreLe16(&bytes[file + 2],
                                test::SetChecksum(std::span(bytes).subspan(file, setBytes)));
        });
    auto scanned = Scan(image);
    const std::map<std::string, ScanItem> found = FilesByPath(*scanned.engine);
    ASSERT_EQ(found.size(), kKeyFiles);
    EXPECT_EQ(Copy(found.at("Documents/old notes.txt").state), 0u);
    EXPECT_EQ(Copy(found.at("Documents/old notes.txt").fileSize), 3001u);
    EXPECT_EQ(Copy(found.at("DCIM/100CAMERA/IMG_0001.JPG").state), 1u);
}

TEST(FastExFatRecovery, TheBackupBootRegionStandsInForADamagedMainOne) {
    korvane::test::TemporaryFolder folder;
    const struct {
        const char* name;
        std::size_t firstByte;
        std::size_t bytes;
        bool opens;
    } cases[] = {
        {"main checksum sector", 11 * 512, 512, true},
        {"main boot sector", 0, 512, true},
        {"both boot sectors", 0, 13 * 512, false},
    };
    for (const auto& c : cases) {
        const std::string image =
            korvane::test::EditedFixture(folder, std::string(kImage) + ".img", [&](auto& bytes) {
                std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(c.firstByte), c.bytes, 0);
            });
        CFastExFatRecovery engine;
        engine.SetScanFolder(korvane::test::FreshScanFolder());
        ASSERT_EQ(engine.OpenImage(image, 1) == 0, c.opens) << c.name;
        if (!c.opens) continue;
        ASSERT_EQ(engine.Scan(""), 0) << c.name;
        EXPECT_EQ(korvane::test::AllFiles(engine).size(), kKeyFiles) << c.name;
        std::filesystem::remove(image);
    }
}

}  // namespace
}  // namespace korvane::exfat
