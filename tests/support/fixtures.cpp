/*
 * Helpers that find fixture images and their answer keys, make throwaway folders, and read, edit
 * and write whole files. FixturePath and ReadKeyRows use EXPECT rather than ASSERT, so a missing
 * file marks the test failed while the caller still gets a path or an empty row list.
 * EditedFixture chains ReadWholeFile, the caller's edit and WriteWholeFile into a TemporaryFolder,
 * so the edited copy lasts only as long as that folder.
 */
#include "support/fixtures.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/split_text.h"

namespace korvane::test {

std::string FixturePath(const std::string& name) {
    const std::string path = std::string(KORVANE_FIXTURE_DIR) + "/" + name;
    // A missing fixture fails the test, but the path is still returned.
    EXPECT_TRUE(std::filesystem::exists(path)) << "missing fixture " << path;
    return path;
}

std::vector<std::vector<std::string>> ReadKeyRows(const std::string& imageName,
                                                  std::size_t columns) {
    std::ifstream stream(std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/images/" + imageName +
                         ".key.tsv");
    std::vector<std::vector<std::string>> rows;
    std::string line;
    // If the key cannot be opened, this and every later getline fail, rows stays empty and the
    // expectation below reports the image name.
    std::getline(stream, line);  // header
    while (std::getline(stream, line)) {
        const std::vector<std::string_view> fields = platform::SplitText(line, '\t');
        // A line with another field count is dropped: with columns 3, "a\tb" gives 2 fields. The
        // string_views point into line, which the next getline overwrites, so they are copied into
        // strings here.
        if (fields.size() == columns) rows.emplace_back(fields.begin(), fields.end());
    }
    EXPECT_FALSE(rows.empty()) << imageName;
    return rows;
}

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so the buffer must be writable; a throw here
    // means no destructor runs.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code error;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, error);
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    // A path that cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // trunc makes a shorter edit replace a longer file entirely.
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
}

std::string EditedFixture(const TemporaryFolder& folder, const std::string& fixture,
                          const std::function<void(std::vector<std::uint8_t>&)>& edit) {
    std::vector<std::uint8_t> bytes = ReadWholeFile(FixturePath(fixture));
    edit(bytes);
    // Two edits of the same fixture in one folder write to the same path.
    const std::string path = folder.Join("edited-" + fixture);
    WriteWholeFile(path, bytes);
    return path;
}

std::vector<std::uint8_t> RandomBytes(std::size_t count, std::uint32_t seed) {
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(count);
    // Each byte keeps the low 8 bits of one mt19937 output, so a given seed and count always give
    // the same bytes.
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(generator());
    return bytes;
}

}  // namespace korvane::test
