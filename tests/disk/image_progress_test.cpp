/*
 * Tests ImageProgressWindow together with the ImageProgress callback that feeds it reports from a
 * running copy. RecordingWindow keeps every report that ShowProgress receives. ConfirmStop runs a
 * question; while the question is open, ImageProgress waits. A "yes" makes ImageProgress return
 * RECOVERY_CANCELLED without showing anything, and ConfirmStop then waits for MarkDone. The last
 * test runs CopyToImage end to end over a FakeDiskTree.
 */
#include "disk/image_progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <semaphore>
#include <thread>

#include "disk/image_job.h"
#include "support/fake_disk_tree.h"
#include "support/fixtures.h"

namespace korvane::disk {
namespace {

class RecordingWindow : public ImageProgressWindow {
public:
    std::vector<ImageProgressReport> shown;

protected:
    // Recording replaces drawing, so the tests can check which reports reached the window.
    void ShowProgress(const ImageProgressReport& report) override { shown.push_back(report); }
};

TEST(ImageProgress, ShowsReportsUntilAStopIsConfirmed) {
    RecordingWindow window;
    EXPECT_EQ(ImageProgress(&window, {25, 250, 1000, -1}), 0);
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0].percent, 25);
    EXPECT_EQ(window.shown[0].sectorsDone, 250u);
    EXPECT_EQ(window.shown[0].sectorsTotal, 1000u);
    EXPECT_EQ(window.shown[0].secondsLeft, -1);

    // "No" leaves the copy running.
    EXPECT_FALSE(window.ConfirmStop([] { return false; }));
    EXPECT_EQ(ImageProgress(&window, {50, 500, 1000, 7}), 0);

    // "Yes" returns once the worker has ended.
    std::thread worker([&] {
        // The worker keeps reporting until the confirmed stop turns ImageProgress non-zero. Its
        // MarkDone is what lets ConfirmStop return.
        while (ImageProgress(&window, {60, 600, 1000, 5}) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        window.MarkDone();
    });
    EXPECT_TRUE(window.ConfirmStop([] { return true; }));
    EXPECT_TRUE(window.IsDone());
    worker.join();
    const std::size_t shown = window.shown.size();
    // After a stop, reports are refused and not shown, so the count stays unchanged.
    EXPECT_EQ(ImageProgress(&window, {70, 700, 1000, 3}), platform::RECOVERY_CANCELLED);
    EXPECT_EQ(window.shown.size(), shown);
}

// The question sleeps 100 ms while open and sees no report shown. The report passed meanwhile
// appears only after the answer.
TEST(ImageProgress, TheCopyWaitsWhileTheStopQuestionIsOpen) {
    RecordingWindow window;
    std::binary_semaphore asked(0);
    std::size_t shownWhileAsking = 99;
    std::thread button([&] {
        window.ConfirmStop([&] {
            asked.release();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            shownWhileAsking = window.shown.size();
            return false;
        });
    });
    // Waiting here ensures the question is already open before the report is passed.
    asked.acquire();
    EXPECT_EQ(ImageProgress(&window, {10, 1, 10, -1}), 0);  // waits for the answer
    button.join();
    EXPECT_EQ(shownWhileAsking, 0u);
    EXPECT_EQ(window.shown.size(), 1u);
}

// The stop is confirmed before the copy starts, yet the first 64 KiB chunk is still read and
// written. The copy ends at that chunk's report, which is not shown.
TEST(ImageProgress, CopyToImageStopsAtTheReportAfterAConfirmedStop) {
    test::TemporaryFolder folder;
    const std::string disk = folder.Join("disk.img");
    const std::vector<std::uint8_t> bytes = test::RandomBytes(1 << 20, 8);
    test::WriteWholeFile(disk, bytes);
    test::FakeDiskTree tree;
    tree.AddDisk("sda", disk);
    test::ScopedDiskTree active(tree);

    RecordingWindow window;
    std::binary_semaphore asked(0);
    std::thread button([&] {
        window.ConfirmStop([&] {
            asked.release();
            return true;
        });
    });
    asked.acquire();
    ImageJob job;
    const std::string output = folder.Join("copy.img");
    EXPECT_EQ(CopyToImage(job, 0, 16, 1000, output, &window), platform::RECOVERY_CANCELLED);
    // The button thread's ConfirmStop returns only after MarkDone, so the join below depends on
    // this call.
    window.MarkDone();
    button.join();
    EXPECT_TRUE(window.shown.empty());
    const std::vector<std::uint8_t> first(bytes.begin() + 16 * 512, bytes.begin() + 16 * 512 + 65536);
    EXPECT_EQ(test::ReadWholeFile(output), first);

    RecordingWindow unstopped;
    // 1000 sectors from sector 16 take seven full chunks and one partial chunk, giving eight
    // reports.
    ASSERT_EQ(CopyToImage(job, 0, 16, 1000, output, &unstopped), platform::kSuccess);
    EXPECT_EQ(test::ReadWholeFile(output),
              std::vector<std::uint8_t>(bytes.begin() + 16 * 512, bytes.begin() + 1016 * 512));
    EXPECT_EQ(unstopped.shown.size(), 8u);
    // The fake tree holds only one disk, so asking for disk 1 fails to find its source.
    EXPECT_EQ(CopyToImage(job, 1, 0, 0, output, &unstopped), platform::kErrorFileNotFound);
    EXPECT_EQ(job.failedSide, ImageSide::kSource);
}

}  // namespace
}  // namespace korvane::disk
