// The length rules that follow a format's own records, on real files
// (tests/fixtures/variants and tests/fixtures/lengths, made by
// make-variant-samples.sh and make-length-samples.sh): each file, laid
// among random bytes as on a used disk, is carved to exactly its length.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>

#include "signatures/sector_examination.h"
#include "signatures/signatures_test_support.h"
#include "support/fixtures.h"

namespace korvane::signatures {
namespace {

using namespace std::string_view_literals;
using test::CarveSetup;
using test::DiskBytes;
using test::kSectorBytes;

constexpr std::uint64_t kFileSector = 3;

std::filesystem::path FixtureFolder(const std::string& folder) {
    return std::filesystem::path(KORVANE_SOURCE_DIR) / "tests/fixtures" / folder;
}

std::vector<std::uint8_t> ReadSample(const std::string& path) {
    return korvane::test::ReadWholeFile((FixtureFolder("") / path).string());
}

// Carves a file laid at a sector of a disk full of random bytes: before it,
// in the rest of its last sector and in the sectors after it.
CarvedFile CarveAmongRandomBytes(const std::vector<std::uint8_t>& file) {
    const std::size_t sectors = kFileSector + file.size() / kSectorBytes + 9;
    DiskBytes disk(sectors);
    std::mt19937 random(20261216);
    std::generate(disk.Raw().begin(), disk.Raw().end(),
                  [&] { return static_cast<std::uint8_t>(random()); });
    disk.Put(kFileSector, file);
    CarveSetup setup(disk);
    CarvedFile found;
    EXPECT_EQ(CarveSector(setup.context, disk.Sector(kFileSector), kFileSector, found), 0);
    return found;
}

std::uint64_t CarvedLength(const std::string& path) {
    SCOPED_TRACE(path);
    return CarveAmongRandomBytes(ReadSample(path)).length;
}

TEST(StructureLengths, EveryVariantOfTheCommonWritersEndsWhereItsFileEnds) {
    int files = 0;
    for (const char* folder :
         {"jpg", "png", "gif", "pdf", "zip", "docx", "xlsx", "gz", "db", "ttf"}) {
        for (const auto& entry :
             std::filesystem::directory_iterator(FixtureFolder("variants") / folder)) {
            const std::string path = std::string("variants/") + folder + "/" +
                                     entry.path().filename().string();
            EXPECT_EQ(CarvedLength(path), std::filesystem::file_size(entry.path())) << path;
            ++files;
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator(FixtureFolder("lengths"))) {
        const std::string path = "lengths/" + entry.path().filename().string();
        EXPECT_EQ(CarvedLength(path), std::filesystem::file_size(entry.path())) << path;
        ++files;
    }
    EXPECT_GE(files, 40);
}

std::size_t Occurrences(const std::vector<std::uint8_t>& bytes, std::string_view text) {
    const std::vector<std::uint8_t> wanted(text.begin(), text.end());
    std::size_t count = 0;
    for (auto at = std::search(bytes.begin(), bytes.end(), wanted.begin(), wanted.end());
         at != bytes.end(); at = std::search(at + 1, bytes.end(), wanted.begin(), wanted.end())) {
        ++count;
    }
    return count;
}

TEST(StructureLengths, AJpegEndsAfterItsPictureNotAfterTheThumbnailInItsExifData) {
    const std::vector<std::uint8_t> jpeg = ReadSample("lengths/exiftool-camera-with-thumbnail.jpg");
    ASSERT_EQ(Occurrences(jpeg, "\xFF\xD9"), 2u) << "the thumbnail's end marker and the picture's";
    EXPECT_EQ(CarveAmongRandomBytes(jpeg).length, jpeg.size());
}

TEST(StructureLengths, AJpegEndsWithThePicturesItsMultiPictureIndexStoresAfterIt) {
    const std::vector<std::uint8_t> jpeg = ReadSample("lengths/crafted-multi-picture.jpg");
    ASSERT_EQ(Occurrences(jpeg, "\xFF\xD9"), 3u) << "thumbnail, picture and preview";
    EXPECT_EQ(CarveAmongRandomBytes(jpeg).length, jpeg.size());
}

TEST(StructureLengths, APngEndsWithItsIendChunkAcrossTwoReads) {
    const std::vector<std::uint8_t> png =
        ReadSample("lengths/imagemagick-iend-across-read-chunks.png");
    // The walk reads 64 KiB at a time after the first sector.
    const std::size_t readEnd = kSectorBytes + 65536;
    ASSERT_TRUE(png.size() - 12 < readEnd && png.size() > readEnd);
    EXPECT_EQ(CarveAmongRandomBytes(png).length, png.size());
}

TEST(StructureLengths, APdfEndsAfterTheLineEndOfItsLastRevision) {
    const std::vector<std::uint8_t> pdf = ReadSample("lengths/exiftool-incremental-update.pdf");
    ASSERT_EQ(Occurrences(pdf, "%%EOF"), 2u) << "the document and its update";
    EXPECT_EQ(CarveAmongRandomBytes(pdf).length, pdf.size());
}

TEST(StructureLengths, GzipEndsAfterTheTrailerOfItsLastMember) {
    for (const char* name : {"lengths/gzip-random-data.gz", "lengths/gzip-two-members.gz"}) {
        EXPECT_EQ(CarvedLength(name), ReadSample(name).size()) << name;
    }
    // A member that begins a sector may be a file of its own.
    std::vector<std::uint8_t> first = ReadSample("lengths/gzip-random-data.gz");
    const std::size_t firstLength = first.size();
    first.resize((first.size() + kSectorBytes - 1) / kSectorBytes * kSectorBytes);
    const std::vector<std::uint8_t> second = ReadSample("lengths/gzip-two-members.gz");
    first.insert(first.end(), second.begin(), second.end());
    EXPECT_EQ(CarveAmongRandomBytes(first).length, firstLength);
}

TEST(StructureLengths, AZipHoldingAStoredZipEndsWithTheOuterDirectoryAndItsComment) {
    const std::vector<std::uint8_t> zip = ReadSample("lengths/zip-holding-stored-zip.zip");
    ASSERT_EQ(Occurrences(zip, "PK\x05\x06"), 2u) << "the inner archive's end record and the outer's";
    EXPECT_EQ(CarveAmongRandomBytes(zip).length, zip.size());
}

TEST(StructureLengths, ADamagedStructureLeavesTheEndToTheWalk) {
    // The picture's scan data cut off by zeros: the walk runs to the next
    // file, a GIF 20 sectors on.
    std::vector<std::uint8_t> jpeg = ReadSample("lengths/exiftool-camera-with-thumbnail.jpg");
    const std::size_t cut = jpeg.size() / 2;
    DiskBytes disk(300);
    disk.Put(0, std::span(jpeg).first(cut));
    const std::uint64_t gifSector = cut / kSectorBytes + 20;
    disk.Put(gifSector, "GIF89a"sv);
    CarveSetup setup(disk);
    CarvedFile found;
    ASSERT_EQ(CarveSector(setup.context, disk.Sector(0), 0, found), 0);
    EXPECT_EQ(found.length, gifSector * kSectorBytes);
}

}  // namespace
}  // namespace korvane::signatures
