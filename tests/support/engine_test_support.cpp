#include "support/engine_test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "platform/split_text.h"
#include "results/categories.h"
#include "results/scan_log.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace korvane::test {

void FreshScanFolder() {
    static const TemporaryFolder dataHome;
    static const bool pointed = ::setenv("XDG_DATA_HOME", dataHome.Path().c_str(), 1) == 0;
    ASSERT_TRUE(pointed);
    results::ScanLog().NewScanFolder();
}

std::string FolderPath(engine::IFileRecoveryParse& engine, const results::ScanItem& item) {
    std::string path;
    EXPECT_EQ(engine.ComposePath(&item, path, 32768), 0);
    for (char& character : path) {
        if (character == '\\') character = '/';
    }
    return path;
}

std::vector<results::ScanItem> AllFiles(engine::IFileRecoveryParse& engine) {
    std::vector<results::ScanItem> items;
    engine.ListByType(results::KnownExtensionsText() + "|.other", items);
    return items;
}

std::vector<KeyEntry> ReadKey(const std::string& imageName) {
    std::ifstream stream(std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/images/" + imageName +
                         ".key.tsv");
    std::vector<KeyEntry> entries;
    std::string line;
    std::getline(stream, line);  // header
    while (std::getline(stream, line)) {
        const std::vector<std::string_view> fields = platform::SplitText(line, '\t');
        if (fields.size() != 4) continue;
        entries.push_back({std::string(fields[0]), std::stoull(std::string(fields[1])),
                           std::string(fields[2]), fields[3] == "intact"});
    }
    EXPECT_FALSE(entries.empty()) << imageName;
    return entries;
}

std::string FileMd5(const std::string& path) {
    const ProgramResult result =
        RunProgram({"/usr/bin/md5sum", path});
    return result.standardOutput.substr(0, 32);
}

std::string TestDataFolder() {
    const char* folder = ::getenv("KORVANE_TESTDATA");
    return folder != nullptr ? folder : "/work/shared/testdata";
}

}  // namespace korvane::test
