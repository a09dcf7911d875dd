// The sweep over an image of real files made by real tools (see
// tests/fixtures/make-carving-image.sh and its answer key): every file is
// found at its sector, named by it, and measured by its rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "signatures/sector_examination.h"
#include "signatures/signatures_test_support.h"
#include "support/fixtures.h"

namespace korvane::signatures {
namespace {

using test::kSectorBytes;

struct KeyRow {
    std::uint64_t sector = 0;
    std::string extension;
    std::uint64_t size = 0;
    std::string measure;
    std::string madeFrom;
};

std::vector<KeyRow> ReadKey() {
    std::ifstream file(std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/images/carving.key.tsv");
    std::vector<KeyRow> rows;
    std::string line;
    std::getline(file, line);  // the header
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        KeyRow row;
        std::string md5;
        fields >> row.sector >> row.extension >> row.size >> md5 >> row.measure >> row.madeFrom;
        rows.push_back(row);
    }
    return rows;
}

struct Found {
    std::string name;
    std::uint64_t length = 0;
};

// Examines the image sector by sector as the deep scan does, moving on by
// the skip each found file asks for.
std::map<std::uint64_t, Found> Sweep(const std::string& image, std::uint64_t& sectorCount) {
    disk::SectorDevice device;
    EXPECT_EQ(disk::OpenImageDevice(image, device), 0);
    sectorCount = device.sectorCount;
    CarveContext context;
    context.device = &device;
    context.sectorSize = kSectorBytes;
    std::map<std::uint64_t, Found> found;
    std::vector<std::uint8_t> sector(kSectorBytes);
    for (std::uint64_t number = 0; number < device.sectorCount;) {
        std::uint32_t read = 0;
        EXPECT_EQ(disk::ReadSectors(1, device, sector.data(), number, kSectorBytes, read), 0);
        CarvedFile file;
        std::uint64_t skip = 1;
        if (CarveSector(context, sector, number, file) == 0) {
            found[number] = {CarvedFileName(number, *file.row), file.length};
            skip = file.skipSectors;
        }
        number += skip;
    }
    return found;
}

// The length the rules must give a file of the key.
std::uint64_t ExpectedLength(const std::vector<KeyRow>& key, std::size_t index,
                             std::uint64_t sectorCount) {
    const KeyRow& row = key[index];
    if (row.measure == "exact") return row.size;
    EXPECT_EQ(row.measure, "to-next");
    const std::uint64_t nextStart = index + 1 < key.size() ? key[index + 1].sector : sectorCount;
    return (nextStart - row.sector) * kSectorBytes;
}

// The formats whose rules follow the file's own records to its end: the
// key must hold each of their files to be measured exactly.
bool IsMeasuredByItsStructure(const std::string& extension) {
    for (const char* structured :
         {"jpg", "gif", "png", "pdf", "zip", "docx", "xlsx", "pptx", "gz", "db", "ttf"}) {
        if (extension == structured) return true;
    }
    return false;
}

bool TakesItsSizeFromItsHeader(const std::string& extension) {
    for (const char* headerSized :
         {"avi", "wav", "wmv", "bmp", "ico", "doc", "xls", "ppt", "cab", "ttf"}) {
        if (extension == headerSized) return true;
    }
    return false;
}

TEST(CarvingFixture, EveryFileIsFoundNamedAndMeasuredByItsRule) {
    const std::vector<KeyRow> key = ReadKey();
    ASSERT_EQ(key.size(), 46u);
    std::uint64_t sectorCount = 0;
    std::map<std::uint64_t, Found> found =
        Sweep(korvane::test::FixturePath("carving.img"), sectorCount);
    for (std::size_t i = 0; i < key.size(); ++i) {
        const KeyRow& row = key[i];
        SCOPED_TRACE(row.madeFrom);
        const auto file = found.find(row.sector);
        if (row.measure == "none") {
            // A program makes no file; the walk before it ends at its start.
            EXPECT_EQ(file, found.end());
            continue;
        }
        ASSERT_NE(file, found.end());
        EXPECT_EQ(file->second.name, std::to_string(row.sector) + "." + row.extension);
        if (IsMeasuredByItsStructure(row.extension)) {
            EXPECT_EQ(row.measure, "exact");
        }
        EXPECT_EQ(file->second.length, ExpectedLength(key, i, sectorCount)) << row.measure;
        EXPECT_GE(file->second.length, row.size) << "the whole file is carved";
        found.erase(file);
    }
    // Whatever else was found lies inside a file whose rule takes its size
    // from its header, or inside a program: the sweep goes on inside such
    // files, and finds the files they hold (the frames of a motion-JPEG AVI
    // are JPEG files, a presentation holds its pictures).
    for (const auto& [sector, file] : found) {
        const bool inside = std::any_of(key.begin(), key.end(), [&](const KeyRow& row) {
            const bool examinedInside =
                TakesItsSizeFromItsHeader(row.extension) || row.measure == "none";
            return examinedInside && sector > row.sector &&
                   sector < row.sector + (row.size + kSectorBytes - 1) / kSectorBytes;
        });
        EXPECT_TRUE(inside) << "unexpected " << file.name;
    }
}

}  // namespace
}  // namespace korvane::signatures
