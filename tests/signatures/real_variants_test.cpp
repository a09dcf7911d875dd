// Files of each format as the common programs write them
// (tests/fixtures/variants, made by make-variant-samples.sh): every one must
// be recognised, since a file whose variant is not known is hidden from
// the quick scan's listing and skipped by carving.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "signatures/recognizer_table.h"
#include "signatures/signatures_test_support.h"
#include "support/fixtures.h"

namespace korvane::signatures {
namespace {

using test::CarveSetup;
using test::DiskBytes;
using test::kSectorBytes;

// Lays each file of a variants folder at the first sector of a disk of its
// own and answers how many there were, checking that each is recognised as
// the given type.
int ExpectEveryVariantRecognised(const std::string& folder, FileTypeId expected) {
    int files = 0;
    const std::filesystem::path path =
        std::filesystem::path(KORVANE_SOURCE_DIR) / "tests/fixtures/variants" / folder;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        const std::vector<std::uint8_t> bytes = korvane::test::ReadWholeFile(entry.path().string());
        DiskBytes disk(bytes.size() / kSectorBytes + 2);
        disk.Put(0, bytes);
        CarveSetup setup(disk);
        setup.StartFileAt(0);
        const std::span<const std::uint8_t> first =
            disk.Sector(0).first(std::min<std::size_t>(bytes.size(), kSectorBytes));
        EXPECT_EQ(LookupFileType(first, setup.context), expected) << entry.path().filename();
        ++files;
    }
    return files;
}

TEST(RealVariants, EveryFileOfTheCommonWritersIsRecognised) {
    const struct {
        const char* folder;
        FileTypeId type;
    } families[] = {
        {"bmp", FT_BMP}, {"jpg", FT_JPG}, {"png", FT_PNG},   {"tif", FT_TIF},   {"gif", FT_GIF},
        {"psd", FT_PSD}, {"ico", FT_ICO}, {"ttf", FT_TTF},   {"wav", FT_WAV},   {"mp3", FT_MP3},
        {"avi", FT_AVI}, {"mp4", FT_MP4}, {"mov", FT_MOV},   {"mkv", FT_MKV},   {"flv", FT_FLV},
        {"mts", FT_MTS}, {"swf", FT_SWF}, {"3gp", FT_3GP},   {"wmv", FT_WMV},   {"mpeg", FT_MPEG},
        {"gz", FT_GZ},   {"zip", FT_ZIP}, {"7z", FT_7Z},     {"cab", FT_CAB},   {"db", FT_DB},
        {"doc", FT_DOC}, {"xls", FT_XLS}, {"docx", FT_DOCX}, {"xlsx", FT_XLSX}, {"pdf", FT_PDF},
    };
    for (const auto& family : families) {
        EXPECT_GT(ExpectEveryVariantRecognised(family.folder, family.type), 0) << family.folder;
    }
}

}  // namespace
}  // namespace korvane::signatures
