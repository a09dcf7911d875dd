/*
 * Adapts the factory's engines into deep-scan engines for the tests, runs scans through a progress
 * callback that records every report, and turns results into comparable keys. OpenDeepScan casts
 * the factory's engine and, unless resuming, drops any saved scan. RunDeepScan wires OnProgress to
 * a ProgressLog, which can cancel the scan. KeyOf, TypeListKeys and TreeKeys gather multisets so
 * two runs can be compared, duplicates included.
 */
#include "deep_scan_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/engine_factory.h"
#include "support/engine_test_support.h"
#include "support/fixtures.h"

namespace korvane::deep::test {
namespace {

// The unnamed arguments are ignored; only step, weight and the two sector counts are kept.
int OnProgress(void* context, int step, int weight, int, std::uint64_t sectorsDone,
               std::uint64_t sectorsTotal, std::uint64_t, int) {
    auto* log = static_cast<ProgressLog*>(context);
    const ProgressCall call{step, weight, sectorsDone, sectorsTotal};
    log->calls.push_back(call);
    // With no stopWhen set, every call returns 0. Otherwise the first call for which it holds
    // returns RECOVERY_CANCELLED, and that call is still logged.
    return log->stopWhen && log->stopWhen(call) ? platform::RECOVERY_CANCELLED : 0;
}

void AddTree(CProfessionalRecovery& engine, const results::ScanItem* folder, std::uint32_t level,
             std::multiset<ItemKey>& keys) {
    std::vector<results::ScanItem> children;
    // A null folder at level 0 lists the root, as TreeKeys asks.
    EXPECT_EQ(engine.ListChildren(folder, level, children), 0);
    for (const results::ScanItem& child : children) {
        // Folders are keyed too, before their contents.
        keys.insert(KeyOf(child));
        // Hostile trees are not walked here: fixture trees are a few deep.
        if (child.isDirectory != 0 && level < 32) AddTree(engine, &child, level + 1, keys);
    }
}

// The factory's engine as the deep scan it must be.
std::unique_ptr<CProfessionalRecovery> AsDeepScan(std::unique_ptr<engine::IFileRecoveryParse> made,
                                                  bool resume) {
    // If the factory made some other engine, the test fails. The engine is freed when made goes
    // out of scope, and the caller gets null.
    auto* deep = dynamic_cast<CProfessionalRecovery*>(made.get());
    EXPECT_NE(deep, nullptr);
    if (deep == nullptr) return nullptr;
    // Ownership moves to the new pointer, so the engine is deleted exactly once.
    made.release();
    std::unique_ptr<CProfessionalRecovery> engine(deep);
    // Without resume, a scan saved earlier for this source is discarded, so the run starts from
    // the beginning.
    if (!resume) engine->DiscardSavedScan();
    return engine;
}

}  // namespace

std::unique_ptr<CProfessionalRecovery> OpenDeepScan(const std::string& imagePath, bool resume) {
    return AsDeepScan(app::CreateImageEngine(imagePath, 1, app::ScanMode::kDeep,
                                             korvane::test::TestScanLog()),
                      resume);
}

// This overload always discards any saved scan.
std::unique_ptr<CProfessionalRecovery> OpenDeepScan(std::uint32_t diskNumber,
                                                    std::uint64_t firstSector,
                                                    std::uint64_t sectorCount) {
    return AsDeepScan(app::CreateVolumeEngine(diskNumber, firstSector, sectorCount, 1,
                                              app::ScanMode::kDeep, korvane::test::TestScanLog()),
                      false);
}

platform::Status RunDeepScan(CProfessionalRecovery& engine, ProgressLog& log) {
    // The log is the callback's context, so it must outlive the scan.
    engine.SetCallbacks(&OnProgress, nullptr, &log, 100);
    return engine.Scan("");
}

ItemKey KeyOf(const results::ScanItem& item) {
    return {korvane::test::Copy(item.sourceKind), std::string(results::NameText(item.name)),
            korvane::test::Copy(item.fileSize), korvane::test::Copy(item.entrySector)};
}

// A multiset, so a file listed twice changes the result.
std::multiset<ItemKey> TypeListKeys(CProfessionalRecovery& engine) {
    std::multiset<ItemKey> keys;
    for (const results::ScanItem& item : korvane::test::AllFiles(engine)) keys.insert(KeyOf(item));
    return keys;
}

std::multiset<ItemKey> TreeKeys(CProfessionalRecovery& engine) {
    std::multiset<ItemKey> keys;
    AddTree(engine, nullptr, 0, keys);
    return keys;
}

std::string CopyFixture(const std::string& name, const std::string& folder) {
    const std::string copy = folder + "/" + name;
    // The target folder must already exist. A copy left by an earlier run is replaced.
    std::filesystem::copy_file(korvane::test::FixturePath(name), copy,
                               std::filesystem::copy_options::overwrite_existing);
    return copy;
}

}  // namespace korvane::deep::test
