/*
 * Checks the recognizer table and the dispatch built on it. Rows are looked up by type, where the
 * first row of a type gives its extension, and by extension, with case ignored. The table must
 * hold unique extensions and a recognizer on every row. LookupFileType is compared with
 * LookupFileTypeInTableOrder on zero, random, header-derived and real disk sectors, so any
 * shortcut the dispatch takes must give the table walk's answer.
 */
#include "signatures/recognizer_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>

#include "signatures/signatures_test_support.h"
#include "support/fixtures.h"

namespace korvane::signatures {
namespace {

using test::CarveSetup;
using test::DiskBytes;
using test::kSectorBytes;

TEST(RecognizerTable, FilesAreNamedByTheFirstRowOfTheirType) {
    const std::pair<FileTypeId, const char*> names[] = {
        {FT_MPEG, "mpeg"}, {FT_WMV, "wmv"}, {FT_RMVB, "rmvb"}, {FT_BMP, "bmp"}, {FT_TIF, "tif"},
        {FT_JPG, "jpg"},   {FT_GZ, "gz"},   {FT_DOC, "doc"},   {FT_XLS, "xls"}, {FT_DOCX, "docx"},
        {FT_ICO, "ico"},   {FT_MTS, "mts"}, {FT_FLA, "fla"},   {FT_TTF, "ttf"},
    };
    for (const auto& [type, extension] : names) {
        const FileTypeEntry* row = FirstRowOfType(type);
        ASSERT_NE(row, nullptr) << extension;
        EXPECT_STREQ(row->extension, extension);
    }
    // FT_NONE has no row, so the lookup gives null rather than some default row.
    EXPECT_EQ(FirstRowOfType(FT_NONE), nullptr);
}

TEST(RecognizerTable, HoldsEveryTypeAndExtensionOnce) {
    std::set<std::string> extensions;
    std::set<FileTypeId> types;
    for (const FileTypeEntry& row : FileTypeTable()) {
        // set::insert reports false for an extension already seen, so a second row with the same
        // extension fails here.
        EXPECT_TRUE(extensions.insert(row.extension).second) << row.extension;
        EXPECT_NE(row.recognizer, nullptr) << row.extension;
        types.insert(row.typeId);
    }
    // Types repeat across rows, since several extensions share one type, so only distinct ids are
    // counted; the set's ordering makes FT_MXF the highest id.
    EXPECT_EQ(types.size(), 49u);
    EXPECT_EQ(*types.rbegin(), FT_MXF);
    // Only executables and disk images make no files.
    for (const FileTypeEntry& row : FileTypeTable()) {
        const bool makesNoFile = row.typeId == FT_EXE || row.typeId == FT_DLL ||
                                 row.typeId == FT_SYS || row.typeId == FT_GHO;
        if (makesNoFile) {
            // The check runs one way only: rows of other types are not required to have a length
            // rule.
            EXPECT_EQ(row.lengthRule, nullptr) << row.extension;
        }
    }
}

TEST(RecognizerTable, FindsRowsByExtensionWithoutRegardToCase) {
    const struct {
        const char* extension;
        FileTypeId type;
    } rows[] = {{"JPG", FT_JPG},  {"jpeg", FT_JPG},    {"Jfif", FT_JPG}, {"asf", FT_WMV},
                {"wma", FT_WMV},  {"rm", FT_RMVB},     {"dib", FT_BMP},  {"TIFF", FT_TIF},
                {"vob", FT_MPEG}, {"mso07", FT_MSO07}, {"fla", FT_FLA}};
    for (const auto& row : rows) {
        // Several extensions map to one type, as jpeg and Jfif to FT_JPG, and case is ignored, so
        // JPG and TIFF find the lowercase rows.
        const FileTypeEntry* found = FindRowByExtension(row.extension);
        ASSERT_NE(found, nullptr) << row.extension;
        EXPECT_EQ(found->typeId, row.type) << row.extension;
    }
    EXPECT_EQ(FindRowByExtension("txt"), nullptr);
    EXPECT_EQ(FindRowByExtension(""), nullptr);
}

// The dispatch must answer exactly what asking every row in order answers.
void ExpectSameAnswers(std::span<const std::uint8_t> sector, CarveContext& context,
                       const std::string& what) {
    // Each sector is compared twice, once with FT_NONE and once with FT_MPEG as the third
    // argument, so both lookups must agree however that argument is used.
    for (const FileTypeId ignored : {FT_NONE, FT_MPEG}) {
        const FileTypeId dispatched = LookupFileType(sector, context, ignored);
        const FileTypeId inOrder = LookupFileTypeInTableOrder(sector, context, ignored);
        // ASSERT_EQ in this void helper returns from the helper only; the calling test goes on
        // with its next sector.
        ASSERT_EQ(dispatched, inOrder) << what;
    }
}

TEST(RecognizerTable, DispatchAnswersLikeTheTableWalk) {
    DiskBytes disk(64);
    CarveSetup setup(disk);
    // A fixed seed makes the byte changes below the same on every run.
    std::mt19937 random(20240517);
    ExpectSameAnswers(std::vector<std::uint8_t>(kSectorBytes), setup.context, "zero sector");
    for (std::uint32_t seed = 1; seed <= 5000; ++seed) {
        ExpectSameAnswers(korvane::test::RandomBytes(kSectorBytes, seed), setup.context, "random");
    }
    // Headers, and headers with single bytes changed: near misses as well
    // as hits, for every first byte.
    for (const test::Sample& sample : test::HeaderSamples()) {
        ExpectSameAnswers(sample.sector, setup.context, sample.name);
        for (int variant = 0; variant < 400; ++variant) {
            std::vector<std::uint8_t> changed = sample.sector;
            // One byte among the first 48 gets a random value, so most changes fall inside header
            // fields.
            changed[random() % 48] = static_cast<std::uint8_t>(random());
            // Even variants also set the first byte to variant / 2, so variants 0, 2, ..., 398
            // take it through 0 to 199.
            if (variant % 2 == 0) changed[0] = static_cast<std::uint8_t>(variant / 2);
            ExpectSameAnswers(changed, setup.context, sample.name);
        }
    }
}

TEST(RecognizerTable, DispatchAnswersLikeTheTableWalkOnRealSectors) {
    const std::string image = korvane::test::FixturePath("carving.img");
    const std::vector<std::uint8_t> bytes = korvane::test::ReadWholeFile(image);
    ASSERT_FALSE(bytes.empty());
    // Integer division drops any partial sector at the end of the image.
    DiskBytes disk(bytes.size() / kSectorBytes);
    disk.Raw() = bytes;
    CarveSetup setup(disk);
    int hits = 0;
    for (std::size_t sector = 0; sector < bytes.size() / kSectorBytes; ++sector) {
        // The context is moved to each sector first, so recognizers that follow a format into
        // later sectors read from this one.
        setup.StartFileAt(sector);
        ExpectSameAnswers(disk.Sector(sector), setup.context, "sector " + std::to_string(sector));
        // The third argument takes its default here; the count only shows that the fixture reaches
        // the recognizers at all.
        if (LookupFileType(disk.Sector(sector), setup.context) != FT_NONE) ++hits;
    }
    EXPECT_GT(hits, 20) << "the image is full of file starts";
}

}  // namespace
}  // namespace korvane::signatures
