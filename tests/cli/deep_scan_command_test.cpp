// korvane-cli scan --deep end to end on the partitioned deep-scan disk:
// the files of every engine listed once and recovered, and a scan stopped
// by Ctrl-C that the next run finishes with the list of one run.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <tuple>

#include "results/categories.h"
#include "support/deep_disk_key.h"
#include "support/engine_test_support.h"
#include "support/fixtures.h"
#include "support/program_runner.h"

namespace korvane::test {
namespace {

class DeepScanCommand : public ::testing::Test {
protected:
    std::map<std::string, std::string> Environment() const {
        return {{"XDG_DATA_HOME", dataHome_.Path()}};
    }
    ProgramResult Scan(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {CliPath(), "scan"});
        return RunProgram(arguments, Environment());
    }
    TemporaryFolder dataHome_;
};

std::vector<nlohmann::json> FoundLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        nlohmann::json parsed = nlohmann::json::parse(line);
        if (!parsed.contains("summary")) lines.push_back(std::move(parsed));
    }
    return lines;
}

// What the file's partition is named in paths on the whole disk: the
// fixture's partition 1 starts at 1 MiB, partition 2 at 22 MiB.
std::string PartitionPrefix(const DeepDiskFile& file) {
    if (!file.partition) return "";
    return *file.partition == 2048 ? "p1/" : "p2/";
}

bool Denotes(const nlohmann::json& line, const DeepDiskFile& file) {
    const std::string name = line["name"];
    if (line["sourceKind"] == 4) return file.CarvedAs(line["entrySector"], LowerExtension(name));
    std::string path = line["path"].get<std::string>() + name;
    for (char& character : path) {
        if (character == '\\') character = '/';
    }
    // A partition's own file system lists its files under the partition's
    // name; old volumes found in its free space have no such name.
    const bool quick = line["sourceKind"] == results::kSourceQuickNtfs ||
                       line["sourceKind"] == results::kSourceQuickFat;
    if (quick) {
        const std::string prefix = PartitionPrefix(file);
        if (!path.starts_with(prefix)) return false;
        path.erase(0, prefix.size());
    }
    return file.ListedAs(path, line["size"]);
}

// Whether the type list of the known extensions holds the file's.
bool KnownType(const DeepDiskFile& file) {
    return (results::KnownExtensionsText() + "|").find("*." + file.Extension() + "|") !=
           std::string::npos;
}

TEST_F(DeepScanCommand, AShortScanEndsWithItsProgressAtTheEnd) {
    // Over in less than the few seconds between logged lines: the first
    // report alone would say 0 %.
    const ProgramResult result =
        Scan({FixturePath("ntfs-deleted.img"), "--deep", "--no-resume", "--json"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    const std::string& log = result.standardError;
    ASSERT_TRUE(log.ends_with("\n")) << log;
    const std::size_t lastLine = log.rfind('\n', log.size() - 2);
    const std::string last = log.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
    EXPECT_EQ(last, "scanning: 100%\n") << log;
}

TEST_F(DeepScanCommand, TheWholeDiskIsListedOnceAndRecoveredByteForByte) {
    const std::string image = FixturePath("deep-disk.img");
    const std::vector<std::uint8_t> before = ReadWholeFile(image);
    // The files of the known types: "other" would bring the file system's
    // own $Extend files, which have no data to copy.
    std::vector<DeepDiskFile> files;
    std::set<std::string> extensions;
    for (const DeepDiskFile& file : ReadDeepDiskKey("deep-disk")) {
        // The old volume under partition 2 lost its MFT start: on a whole
        // disk it is placed at its partition's start, as when the partition
        // is the area.
        if (file.content == "gone" || !KnownType(file)) continue;
        files.push_back(file);
        extensions.insert(file.Extension());
    }
    std::string types;
    for (const std::string& extension : extensions) types += (types.empty() ? "" : ",") + extension;
    TemporaryFolder output;
    const ProgramResult result = Scan({image, "--deep", "--no-resume", "--json", "--quiet",
                                       "--types", types, "--recover-to", output.Path()});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    const std::vector<nlohmann::json> lines = FoundLines(result.standardOutput);
    std::size_t listed = 0, intact = 0, exact = 0;
    for (const DeepDiskFile& file : files) {
        std::vector<const nlohmann::json*> denoting;
        for (const nlohmann::json& line : lines) {
            if (Denotes(line, file)) denoting.push_back(&line);
        }
        EXPECT_EQ(denoting.size(), 1u) << file.path;
        if (denoting.empty()) continue;
        const nlohmann::json& line = *denoting.front();
        ++listed;
        // Each partition's file system is read by its own quick engine.
        EXPECT_EQ(line["sourceKind"], file.SourceKind(false)) << file.path;
        EXPECT_EQ(line["status"], 0) << file.path;
        if (!file.Intact()) continue;
        ++intact;
        const std::string md5 = FileMd5(line["output"]);
        EXPECT_EQ(md5, file.md5) << file.path;
        exact += md5 == file.md5 ? 1 : 0;
    }
    EXPECT_EQ(ReadWholeFile(image), before);
    std::cout << "korvane-cli scan --deep deep-disk.img --types " << types << ": files expected "
              << files.size() << ", listed " << listed << ", byte-exact " << exact << " of "
              << intact << " intact (" << lines.size() << " items in all)\n";
}

using Listed = std::set<std::tuple<std::string, std::uint64_t, std::uint64_t, int>>;

Listed ListedItems(const ProgramResult& result) {
    Listed items;
    for (const nlohmann::json& line : FoundLines(result.standardOutput)) {
        items.emplace(line["name"], line["size"], line["entrySector"], line["sourceKind"]);
    }
    return items;
}

TEST_F(DeepScanCommand, CtrlCKeepsTheScanAndTheNextRunResumesItToTheListOfOneRun) {
    // A long tail of zeros keeps the sweep busy until the stop arrives.
    TemporaryFolder folder;
    const auto copy = [&](const std::string& name) {
        const std::string path = folder.Join(name);
        std::filesystem::copy_file(FixturePath("deep-disk.img"), path);
        std::filesystem::resize_file(path, 4ULL << 30);
        return path;
    };
    const ProgramResult oneRun = Scan({copy("whole.img"), "--deep", "--json", "--quiet"});
    ASSERT_EQ(oneRun.exitStatus, 0) << oneRun.standardError;
    // The session counts the files the scan listed, each once.
    const ProgramResult finished = RunProgram({CliPath(), "sessions", "--json"}, Environment());
    ASSERT_EQ(finished.exitStatus, 0) << finished.standardError;
    const std::vector<nlohmann::json> finishedSessions = FoundLines(finished.standardOutput);
    ASSERT_EQ(finishedSessions.size(), 1u) << finished.standardOutput;
    EXPECT_EQ(finishedSessions[0]["filesFound"], FoundLines(oneRun.standardOutput).size());

    // A termination request and a dropped SSH connection stop it as Ctrl-C
    // does: nothing found so far is lost.
    for (const auto& [signal, name] :
         {std::pair{SIGINT, "int"}, std::pair{SIGTERM, "term"}, std::pair{SIGHUP, "hup"}}) {
        SCOPED_TRACE(name);
        const std::string stopped = copy(std::string("stopped-") + name + ".img");
        RunningProgram program({CliPath(), "scan", stopped, "--deep", "--json"}, Environment());
        ASSERT_TRUE(program.WaitForError("sectors "));
        program.Signal(signal);
        const ProgramResult interrupted = program.Finish();
        ASSERT_EQ(interrupted.exitStatus, 130) << interrupted.standardError;
        EXPECT_LE(ListedItems(interrupted).size(), ListedItems(oneRun).size());

        // The stop came before the end of the sweep: its session is kept
        // unfinished (whether the files at the disk's start were already
        // found by then depends on how fast the machine sweeps).
        const ProgramResult sessions = RunProgram({CliPath(), "sessions", "--json"}, Environment());
        ASSERT_EQ(sessions.exitStatus, 0) << sessions.standardError;
        bool unfinished = false;
        for (const nlohmann::json& session : FoundLines(sessions.standardOutput)) {
            if (session["imagePath"].get<std::string>().ends_with(
                    stopped.substr(stopped.find_last_of('/')))) {
                unfinished = !session["finished"].get<bool>();
            }
        }
        EXPECT_TRUE(unfinished) << sessions.standardOutput;

        const ProgramResult resumed = Scan({stopped, "--deep", "--resume", "--json", "--quiet"});
        ASSERT_EQ(resumed.exitStatus, 0) << resumed.standardError;
        EXPECT_EQ(ListedItems(resumed), ListedItems(oneRun));
    }
}

}  // namespace
}  // namespace korvane::test
