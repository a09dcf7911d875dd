// korvane-cli scan --deep on images full of file headers with nothing
// behind them: a header alone makes no file, and no carved file runs past
// the end of its source.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include "platform/little_endian.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace korvane::test {
namespace {

using namespace std::string_view_literals;

constexpr std::size_t kSectorBytes = 512;
constexpr std::size_t kSprayedSectors = 10'000;

// A JPEG start of image and JFIF segment, a ZIP local header of a deflated
// entry "a.txt" of 100 bytes, and a PDF version line: each is all a
// sprayed header has.
constexpr std::string_view kJpegHeader =
    "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"sv;
constexpr std::string_view kZipHeader =
    "PK\x03\x04\x14\x00\x00\x00\x08\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x64\x00\x00\x00\xC8\x00\x00\x00\x05\x00\x00\x00"
    "a.txt"sv;
constexpr std::string_view kPdfHeader = "%PDF-1.4\n"sv;

void PutText(std::vector<std::uint8_t>& bytes, std::size_t offset, std::string_view text) {
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Sector after sector, the header of sector i fills it: repeated back to
// back, or once and followed by the filler.
std::vector<std::uint8_t> Spray(const std::vector<std::string_view>& headers, bool repeated,
                                std::uint8_t filler) {
    std::vector<std::uint8_t> bytes(kSprayedSectors * kSectorBytes, filler);
    for (std::size_t sector = 0; sector < kSprayedSectors; ++sector) {
        const std::string_view header = headers[sector % headers.size()];
        const std::size_t start = sector * kSectorBytes;
        if (!repeated) {
            PutText(bytes, start, header);
            continue;
        }
        for (std::size_t offset = 0; offset < kSectorBytes; offset += header.size()) {
            PutText(bytes, start + offset,
                    header.substr(0, std::min(header.size(), kSectorBytes - offset)));
        }
    }
    return bytes;
}

std::vector<nlohmann::json> DeepScanLines(const std::string& image) {
    TemporaryFolder dataHome;
    const ProgramResult result =
        RunProgram({CliPath(), "scan", image, "--deep", "--no-resume", "--json", "--quiet"},
                   {{"XDG_DATA_HOME", dataHome.Path()}});
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    std::vector<nlohmann::json> lines;
    std::istringstream stream(result.standardOutput);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(JunkCarving, TenThousandSprayedHeadersMakeAtMostAHandfulOfFiles) {
    const struct {
        const char* what;
        std::vector<std::string_view> headers;
        bool repeated;
        std::uint8_t filler;
    } sprays[] = {
        {"JPEG headers back to back", {kJpegHeader}, true, 0x00},
        {"a JPEG header in each sector of zeros", {kJpegHeader}, false, 0x00},
        {"a JPEG header in each sector of 0xFF", {kJpegHeader}, false, 0xFF},
        {"ZIP local headers back to back", {kZipHeader}, true, 0x00},
        {"a ZIP local header in each sector of text", {kZipHeader}, false, 'x'},
        {"PDF version lines back to back", {kPdfHeader}, true, 0x00},
        {"a PDF version line in each sector of text", {kPdfHeader}, false, 'x'},
        {"the three in turn", {kJpegHeader, kZipHeader, kPdfHeader}, false, 0x00},
    };
    for (const auto& spray : sprays) {
        SCOPED_TRACE(spray.what);
        TemporaryFolder folder;
        const std::string image = folder.Join("spray.img");
        WriteWholeFile(image, Spray(spray.headers, spray.repeated, spray.filler));
        EXPECT_LE(DeepScanLines(image).size(), 5u);
    }
}

TEST(JunkCarving, AZip64HeaderClaimingFourGibibytesEndsWithTheImage) {
    constexpr std::size_t kImageBytes = 1 << 20;
    constexpr std::uint64_t kHeaderSector = 8;
    constexpr std::uint64_t kClaimed = std::uint64_t{4} << 30;
    std::vector<std::uint8_t> bytes(kImageBytes, 0x5A);
    // Version 4.5, deflated, sizes of all ones, the name "big.bin" and a
    // ZIP64 extra field with both sizes.
    std::vector<std::uint8_t> header(30 + 7 + 20, 0);
    PutText(header, 0, "PK\x03\x04"sv);
    platform::StoreLe16(&header[4], 45);
    platform::StoreLe16(&header[8], 8);
    platform::StoreLe32(&header[18], 0xFFFFFFFF);
    platform::StoreLe32(&header[22], 0xFFFFFFFF);
    platform::StoreLe16(&header[26], 7);
    platform::StoreLe16(&header[28], 20);
    PutText(header, 30, "big.bin");
    platform::StoreLe16(&header[37], 0x0001);
    platform::StoreLe16(&header[39], 16);
    platform::StoreLe64(&header[41], kClaimed);
    platform::StoreLe64(&header[49], kClaimed);
    std::copy(header.begin(), header.end(), bytes.begin() + kHeaderSector * kSectorBytes);
    TemporaryFolder folder;
    const std::string image = folder.Join("zip64.img");
    WriteWholeFile(image, bytes);

    const std::vector<nlohmann::json> lines = DeepScanLines(image);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "8.zip");
    EXPECT_GT(lines[0]["size"].get<std::uint64_t>(), 0u);
    EXPECT_LE(lines[0]["size"].get<std::uint64_t>(), kImageBytes - kHeaderSector * kSectorBytes);
}

}  // namespace
}  // namespace korvane::test
