/*
 * Helpers for the engine tests: a single scan log for the test process kept in a temporary data
 * folder, fresh scan folders taken from it, listing wrappers that expect success, and readers of
 * answer keys and of the output of md5sum and The Sleuth Kit's fls. Every scan folder comes from
 * TestScanLog, so the log and its environment are set up on first use.
 */
#include "support/engine_test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <sstream>

#include "platform/split_text.h"
#include "results/categories.h"
#include "results/scan_item.h"
#include "results/scan_log.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace korvane::test {

// The three statics are set up once, in declaration order, on the first call: the folder, then
// XDG_DATA_HOME pointed at it, then the log from DefaultScanLogFolder(), which is therefore called
// only after the variable is set.
results::CScanLog& TestScanLog() {
    static const TemporaryFolder dataHome;
    static const bool pointed = ::setenv("XDG_DATA_HOME", dataHome.Path().c_str(), 1) == 0;
    static results::CScanLog log(results::DefaultScanLogFolder());
    EXPECT_TRUE(pointed);
    return log;
}

std::string FreshScanFolder() { return TestScanLog().NewScanFolder(); }

std::string FolderPath(engine::IFileRecoveryParse& engine, const results::ScanItem& item) {
    std::string path;
    // ComposePath must return 0 within a 32768 capacity; its backslashes become "/", so
    // "Documents\Reports\" turns into "Documents/Reports/".
    EXPECT_EQ(engine.ComposePath(&item, path, 32768), 0);
    for (char& character : path) {
        if (character == '\\') character = '/';
    }
    return path;
}

std::vector<results::ScanItem> AllFiles(engine::IFileRecoveryParse& engine) {
    std::vector<results::ScanItem> items;
    // The filter joins every known extension with ".other"; the status ListByType returns is not
    // checked.
    engine.ListByType(results::KnownExtensionsText() + "|.other", items);
    return items;
}

std::vector<results::ScanItem> Children(engine::IFileRecoveryParse& engine,
                                        const results::ScanItem* folder, std::uint32_t level) {
    std::vector<results::ScanItem> children;
    EXPECT_EQ(engine.ListChildren(folder, level, children), 0);
    return children;
}

const results::ScanItem* Named(const std::vector<results::ScanItem>& items, std::string_view name) {
    for (const results::ScanItem& item : items) {
        // The first item with a matching name is returned, so later duplicates are never found.
        if (results::NameText(item.name) == name) return &item;
    }
    return nullptr;
}

std::vector<KeyEntry> ReadKey(const std::string& imageName) {
    std::vector<KeyEntry> entries;
    // Each row needs four fields (path, size, md5, content); only the exact text "intact" marks a
    // file intact, and std::stoull throws on a size that is not a number.
    for (const std::vector<std::string>& fields : ReadKeyRows(imageName, 4)) {
        entries.push_back({fields[0], std::stoull(fields[1]), fields[2], fields[3] == "intact"});
    }
    return entries;
}

std::string FileMd5(const std::string& path) {
    // md5sum prints the 32 hex digits before the file name; the exit status is not checked, so a
    // failed run yields a shorter or empty string.
    const ProgramResult result = RunProgram({"/usr/bin/md5sum", path});
    return result.standardOutput.substr(0, 32);
}

std::map<std::string, std::string> DeletedFilesByFls(const std::string& image) {
    const ProgramResult result = RunProgram({"/usr/bin/fls", "-r", "-d", "-p", image});
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    std::map<std::string, std::string> files;
    std::istringstream lines(result.standardOutput);
    for (std::string line; std::getline(lines, line);) {
        const auto fields = platform::SplitText(line, '\t');
        // The second and third characters "/r" mark a regular file in fls's type column, as in
        // "r/r" or "-/r".
        const bool regularFile = line.size() > 2 && line[1] == '/' && line[2] == 'r';
        if (fields.size() != 2 || !regularFile || fields[1].starts_with("$OrphanFiles")) continue;
        // The address follows "* " and is cut at the first '-' or ':': "r/r * 519:" gives "519",
        // and "-/r * 73-128-2:" gives "73".
        const std::string_view address = fields[0].substr(fields[0].find("* ") + 2);
        files[std::string(fields[1])] = std::string(address.substr(0, address.find_first_of("-:")));
    }
    return files;
}

std::string TestDataFolder() {
    // KORVANE_TESTDATA wins when it is set; otherwise the path is built from the compile-time
    // KORVANE_SOURCE_DIR.
    const char* folder = ::getenv("KORVANE_TESTDATA");
    // Beside the clone, as the team's machines and CI lay it out.
    return folder != nullptr ? folder : KORVANE_SOURCE_DIR "/../shared/testdata";
}

}  // namespace korvane::test
