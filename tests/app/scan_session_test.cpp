/*
 * Tests ScanSession, which prepares a source by choosing a mode and engine or naming a problem. It
 * then runs or starts the scan with progress events and installs the finished engine in the
 * catalogue. Fake engines from the workspace's maker let tests script files, unreadable sectors, a
 * saved scan and a hook before each step; the last test runs a real deep scan on a fixture image.
 * Calls go Prepare, then an optional answer to a saved-scan offer, then Run, or Start followed by
 * Wait.
 */
#include "app/scan_session.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "app/user_scan_log.h"
#include "app_test_support.h"

namespace korvane::app::test {
namespace {

TEST(ScanSession, ReportsEveryStepAndInstallsItsEngineAtTheEnd) {
    FakeWorkspace workspace;
    const std::size_t source = workspace.AddImage();
    ScanSession session(workspace.catalogue, source,
                        workspace.Maker({.files = {{"a.jpg", "x"}, {"b.doc", "y"}}}));
    // Passing no mode lets Prepare choose one from the source.
    const ScanSession::Preparation preparation = session.Prepare(std::nullopt);
    ASSERT_EQ(preparation.problem, ScanSession::Problem::kNone);
    EXPECT_EQ(preparation.mode, ScanMode::kQuick);  // a FAT volume is read quickly
    EXPECT_EQ(preparation.fileSystemName, "FAT16");

    std::vector<ScanProgressEvent> events;
    const ScanSession::Outcome outcome =
        session.Run([&events](const ScanProgressEvent& event) { events.push_back(event); });
    EXPECT_EQ(outcome.status, platform::kSuccess);
    EXPECT_FALSE(outcome.stopped);
    // Ten events are expected; each must raise the percent, and the last reaches 100 with all ten
    // sectors done.
    ASSERT_EQ(events.size(), 10u);
    for (std::size_t i = 1; i < events.size(); ++i) {
        EXPECT_GT(events[i].percent, events[i - 1].percent);
    }
    EXPECT_EQ(events.back().percent, 100);
    EXPECT_EQ(events.back().sectorsDone, 10u);
    EXPECT_EQ(events.back().sectorsTotal, 10u);
    EXPECT_EQ(events.back().itemsFound, 2u);  // the engine's count, as the report gave none
    ASSERT_EQ(workspace.made.size(), 1u);
    // The catalogue's engine for the source is the exact one the maker made, installed once the
    // run ended.
    EXPECT_EQ(workspace.catalogue.Engine(source), workspace.made[0]);
}

TEST(ScanSession, TellsTheUnreadableSectorsAndFromHowManyToImageFirst) {
    // Each case pairs an unreadable-sector count with whether imaging first is advised: the
    // threshold itself does not advise it, one sector more does.
    const struct {
        std::uint64_t unreadable;
        bool imageFirst;
    } cases[] = {{0, false},
                 {1, false},
                 {kUnreadableSectorsToImageFirst, false},
                 {kUnreadableSectorsToImageFirst + 1, true},
                 {100000, true}};
    for (const auto& c : cases) {
        // A fresh workspace per case, so no engine or log state carries over between cases.
        FakeWorkspace workspace;
        const std::size_t source = workspace.AddImage();
        ScanSession session(
            workspace.catalogue, source,
            workspace.Maker({.files = {{"a.jpg", "x"}}, .unreadableSectors = c.unreadable}));
        ASSERT_EQ(session.Prepare(std::nullopt).problem, ScanSession::Problem::kNone);
        const ScanSession::Outcome outcome = session.Run([](const ScanProgressEvent&) {});
        EXPECT_EQ(outcome.unreadableSectors, c.unreadable);
        EXPECT_EQ(outcome.imageFirst, c.imageFirst) << c.unreadable;
    }
}

TEST(ScanSession, StopsAtTheFirstReportAfterTheRequest) {
    FakeWorkspace workspace;
    const std::size_t source = workspace.AddImage();
    // Two promises pass control back and forth: step three signals that it has begun, then waits
    // until the stop has been requested.
    std::promise<void> atStepThree;
    std::promise<void> stopRequested;
    std::shared_future<void> requested = stopRequested.get_future().share();
    ScanSession session(workspace.catalogue, source, workspace.Maker({.beforeStep = [&](int step) {
        if (step != 3) return;
        atStepThree.set_value();
        // Holds the scan inside step three until the main thread has called RequestStop.
        requested.wait();
    }}));
    ASSERT_EQ(session.Prepare(std::nullopt).problem, ScanSession::Problem::kNone);
    // Unlike Run, Start returns while the scan goes on; Wait later blocks for the outcome.
    session.Start({});
    // Asked from another thread while the scan runs, as a stop button does.
    atStepThree.get_future().wait();
    session.RequestStop();
    stopRequested.set_value();
    const ScanSession::Outcome outcome = session.Wait();
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.status, platform::RECOVERY_CANCELLED);
    // Step three's own report is the first one after the request, so the scan ends with exactly
    // three steps reported.
    EXPECT_EQ(workspace.made[0]->StepsReported(), 3);
}

TEST(ScanSession, OffersASavedScanAndDoesWhatTheAnswerSays) {
    for (const ResumeAnswer answer : {ResumeAnswer::kResume, ResumeAnswer::kRestart}) {
        FakeWorkspace workspace;
        const std::size_t source = workspace.AddImage();
        // The fake engine offers an unfinished saved scan with 512 sectors done.
        ScanSession session(workspace.catalogue, source, workspace.Maker({.savedScan = true}));
        ASSERT_EQ(session.Prepare(ScanMode::kDeep).problem, ScanSession::Problem::kNone);
        const std::optional<SavedScan> offer = session.SavedScanOffer();
        ASSERT_TRUE(offer.has_value());
        EXPECT_FALSE(offer->finished);
        EXPECT_EQ(offer->entry.sectorsDone, 512u);
        session.AnswerResume(answer);
        // Restart discards the saved scan and withdraws the offer, resume keeps both, and the run
        // succeeds either way.
        EXPECT_EQ(workspace.made[0]->Discarded(), answer == ResumeAnswer::kRestart);
        EXPECT_EQ(session.SavedScanOffer().has_value(), answer == ResumeAnswer::kResume);
        EXPECT_EQ(session.Run({}).status, platform::kSuccess);
    }
    // An engine without a saved scan offers nothing.
    FakeWorkspace workspace;
    ScanSession session(workspace.catalogue, workspace.AddImage(), workspace.Maker({}));
    ASSERT_EQ(session.Prepare(std::nullopt).problem, ScanSession::Problem::kNone);
    EXPECT_FALSE(session.SavedScanOffer().has_value());
}

TEST(ScanSession, ARescanReplacesTheSourcesEngine) {
    FakeWorkspace workspace;
    const std::size_t source = workspace.AddImage();
    // Two sessions on one source, each making a new engine; the second engine replaces the first
    // in the catalogue.
    for (int scan = 0; scan < 2; ++scan) {
        ScanSession session(workspace.catalogue, source, workspace.Maker({}));
        ASSERT_EQ(session.Prepare(std::nullopt).problem, ScanSession::Problem::kNone);
        session.Run({});
    }
    ASSERT_EQ(workspace.made.size(), 2u);
    EXPECT_EQ(workspace.catalogue.Engine(source), workspace.made[1]);
    // Each quick scan kept its stores in a fresh folder.
    EXPECT_EQ(workspace.scanLog.LastScanNumber(), 2u);
}

TEST(ScanSession, SaysWhyASourceCannotBeScanned) {
    korvane::test::TemporaryFolder folder;
    // 1000 bytes is too short to scan; 64 KiB of zeros is long enough but holds no file system.
    korvane::test::WriteWholeFile(folder.Join("short.img"), std::vector<std::uint8_t>(1000, 0));
    korvane::test::WriteWholeFile(folder.Join("zeros.img"),
                                  std::vector<std::uint8_t>(64 * 1024, 0));
    const struct {
        std::string path;
        std::optional<ScanMode> mode;
        ScanSession::Problem problem;
    } cases[] = {
        {folder.Join("missing.img"), std::nullopt, ScanSession::Problem::kUnreadable},
        // Told from the name alone: a FIFO would wait for a writer.
        {folder.Path(), std::nullopt, ScanSession::Problem::kUnreadable},
        {"/dev/zero", std::nullopt, ScanSession::Problem::kUnreadable},
        {folder.Join("short.img"), std::nullopt, ScanSession::Problem::kTooShort},
        // No file system: no quick engine, while any area can be swept.
        {folder.Join("zeros.img"), ScanMode::kQuick, ScanSession::Problem::kNoEngine},
        {folder.Join("zeros.img"), std::nullopt, ScanSession::Problem::kNone},
    };
    for (const auto& c : cases) {
        FakeWorkspace workspace;
        const std::size_t source = workspace.catalogue.Add(
            {.kind = SourceArea::Kind::kImage, .text = c.path, .imagePath = c.path});
        ScanSession session(workspace.catalogue, source, workspace.Maker({}));
        EXPECT_EQ(session.Prepare(c.mode).problem, c.problem) << c.path;
    }
}

// A deep scan on a worker saves its position in the scan log while the
// window's thread lists the saved scans: the log is shared by both.
TEST(ScanSession, AWorkerScansWhileAnotherThreadListsTheSavedScans) {
    korvane::test::TemporaryFolder folder;
    // A real scan log in a temporary folder, shared by the session's catalogue and the lister
    // thread.
    results::CScanLog scanLog(folder.Join("ScanLog"));
    SourceCatalogue catalogue(scanLog);
    const std::string image = korvane::test::FixturePath("fat16-deleted.img");
    const std::size_t source =
        catalogue.Add({.kind = SourceArea::Kind::kImage, .text = image, .imagePath = image});
    ScanSession session(catalogue, source);
    ASSERT_EQ(session.Prepare(ScanMode::kDeep).problem, ScanSession::Problem::kNone);
    std::atomic<bool> scanning{true};
    session.Start({});
    // Reads the log again and again until the scan ends, so its reads overlap the worker's writes.
    std::thread lister([&] {
        while (scanning.load()) {
            for (const results::ScanLogEntry& entry : scanLog.Entries()) {
                EXPECT_FALSE(entry.scanFolder.empty());
            }
            scanLog.LastScanNumber();
        }
    });
    const ScanSession::Outcome outcome = session.Wait();
    // Cleared only after Wait returns, so the lister keeps reading across the whole scan.
    scanning.store(false);
    lister.join();
    EXPECT_EQ(outcome.status, platform::kSuccess);
    ASSERT_EQ(scanLog.Entries().size(), 1u);
    EXPECT_EQ(scanLog.Entries()[0].extentLength, 0u);  // finished
    EXPECT_GT(catalogue.Engine(source)->GetItemCount(), 0u);
}

}  // namespace
}  // namespace korvane::app::test
