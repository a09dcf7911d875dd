/*
 * Tests RunImageJob on an ImageJob whose disk is a FaultyRawDisk over numbered sectors and whose
 * output is a file in a temporary folder. The fixture rebuilds the disk on each MakeDisk and fills
 * the range and callback on each Run, so one test can run several jobs. Recorder keeps every
 * progress report and can answer with a cancel. The tests pin down 64 KiB chunking, progress
 * counts and percents, zeros for unreadable sectors, whole-disk length, where failures are blamed,
 * and the time-left estimate.
 */
#include "disk/image_job.h"

#include <gtest/gtest.h>

#include "support/faulty_raw_disk.h"
#include "support/fixtures.h"

namespace korvane::disk {
namespace {

using platform::kSuccess;

// Returns the bytes of sectors first through first + count − 1, for the given sector size.
std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, std::uint64_t first,
                                std::uint64_t count, std::uint32_t sectorSize = 512) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(first * sectorSize),
            bytes.begin() + static_cast<std::ptrdiff_t>((first + count) * sectorSize)};
}

using FakeDisk = test::FaultyRawDisk;
using test::NumberedSectors;

// Records every report; answers RECOVERY_CANCELLED from stopAtPercent on.
struct Recorder {
    std::vector<ImageProgressReport> reports;
    // Percent never exceeds 100, so the default of 101 never stops a copy.
    int stopAtPercent = 101;

    static int Callback(void* context, const ImageProgressReport& report) {
        auto* self = static_cast<Recorder*>(context);
        self->reports.push_back(report);
        // Cancel is returned from the first report whose percent reaches the threshold. That
        // report is still recorded.
        return report.percent >= self->stopAtPercent ? platform::RECOVERY_CANCELLED : 0;
    }
};

// The disk, its bytes and its reader live in the fixture, so tests can still inspect reads and
// contents after the job has released the disk.
class ImageJobTest : public ::testing::Test {
protected:
    // A disk of the given sectors; its reader stays reachable through reader_.
    FakeDisk& MakeDisk(std::size_t sectors, std::uint32_t sectorSize = 512) {
        // The sector size and bytes are replaced together with the disk, so Slice and the expected
        // contents follow the latest MakeDisk.
        sectorSize_ = sectorSize;
        bytes_ = NumberedSectors(sectors, sectorSize);
        reader_ = std::make_shared<test::FaultyBlockReader>(bytes_);
        job_.disk = std::make_unique<FakeDisk>(reader_, sectorSize);
        return static_cast<FakeDisk&>(*job_.disk);
    }
    // output_ is read at each call, so a test may point it elsewhere before running.
    Status Run(std::uint64_t firstSector, std::uint64_t sectorCount) {
        job_.firstSector = firstSector;
        job_.sectorCount = sectorCount;
        job_.callback = &Recorder::Callback;
        job_.context = &recorder_;
        return RunImageJob(job_, output_);
    }

    test::TemporaryFolder folder_;
    std::string output_ = folder_.Join("copy.img");
    std::vector<std::uint8_t> bytes_;
    std::uint32_t sectorSize_ = 512;
    std::shared_ptr<test::FaultyBlockReader> reader_;
    ImageJob job_;
    Recorder recorder_;
};

// 1000 sectors are 512000 bytes. A 64 KiB chunk holds 128 sectors, so seven full chunks cover 896
// sectors and the last chunk is 104 × 512 = 53248 bytes. The first report's percent is 128 × 100 /
// 1000, which truncates to 12.
TEST_F(ImageJobTest, CopiesExactlyTheSectorsAskedIn64KiBChunks) {
    MakeDisk(4000);
    // A larger existing file is replaced: the image ends with the last
    // copied sector.
    test::WriteWholeFile(output_, std::vector<std::uint8_t>(3 << 20, 0xEE));

    ASSERT_EQ(Run(100, 1000), kSuccess);
    EXPECT_EQ(test::ReadWholeFile(output_), Slice(bytes_, 100, 1000));
    EXPECT_EQ(job_.bytesWritten, 512000u);
    EXPECT_EQ(reader_->requestSizes,
              (std::vector<std::size_t>{65536, 65536, 65536, 65536, 65536, 65536, 65536, 53248}));
    EXPECT_EQ(job_.disk, nullptr);  // both ends are closed when the copy ends
    EXPECT_FALSE(job_.output.IsOpen());

    ASSERT_EQ(recorder_.reports.size(), 8u);
    std::vector<std::uint64_t> done;
    for (const ImageProgressReport& report : recorder_.reports) {
        EXPECT_EQ(report.sectorsTotal, 1000u);
        done.push_back(report.sectorsDone);
    }
    EXPECT_EQ(done, (std::vector<std::uint64_t>{128, 256, 384, 512, 640, 768, 896, 1000}));
    EXPECT_EQ(recorder_.reports.front().percent, 12);
    EXPECT_EQ(recorder_.reports.back().percent, 100);
}

// With 4096-byte sectors a 64 KiB chunk is 16 sectors, so 20 sectors take one chunk of 16 and one
// of 4, giving two reports.
TEST_F(ImageJobTest, FourKilobyteSectorsAreCountedAsSuch) {
    MakeDisk(100, 4096);
    ASSERT_EQ(Run(10, 20), kSuccess);
    EXPECT_EQ(test::ReadWholeFile(output_), Slice(bytes_, 10, 20, 4096));
    ASSERT_EQ(recorder_.reports.size(), 2u);
    EXPECT_EQ(recorder_.reports[0].sectorsDone, 16u);
    EXPECT_EQ(recorder_.reports[1].sectorsTotal, 20u);
}

// 12800 sectors make 100 chunks of 128. The report after chunk 40 reaches 40 percent and cancels,
// so exactly 40 chunks are on disk. A stop is not counted as a failure on either side.
TEST_F(ImageJobTest, AStopKeepsThePartialImage) {
    MakeDisk(128 * 100);
    recorder_.stopAtPercent = 40;
    EXPECT_EQ(Run(0, 128 * 100), platform::RECOVERY_CANCELLED);
    // Stopped at the report after the 40th of 100 chunks.
    EXPECT_EQ(test::ReadWholeFile(output_), Slice(bytes_, 0, 128 * 40));
    EXPECT_EQ(job_.bytesWritten, 40u * 65536);
    EXPECT_EQ(job_.failedSide, ImageSide::kNone);
}

// The bad byte lies in sector 2 × 128 + 5 = 261, inside the third chunk. Only that sector becomes
// zeros, and the remaining 1999 sectors count as rescued.
TEST_F(ImageJobTest, UnreadableSectorsStayZerosAndTheCopyGoesOn) {
    MakeDisk(2000);
    reader_->failingByte = (2 * 128 + 5) * 512;
    EXPECT_EQ(Run(0, 2000), kSuccess);
    std::vector<std::uint8_t> expected = bytes_;
    std::fill_n(expected.begin() + (2 * 128 + 5) * 512, 512, 0);
    EXPECT_EQ(test::ReadWholeFile(output_), expected);
    EXPECT_EQ(job_.figures.unreadableBytes, 512u);
    EXPECT_EQ(job_.figures.rescuedBytes, 1999u * 512);
    EXPECT_EQ(job_.failedSide, ImageSide::kNone);

    // One that shrinks: reads past its new end return nothing, and the
    // image still takes the whole range.
    MakeDisk(300);
    // With the length unavailable, the 1000-sector range is not refused against the 300-sector
    // disk. The 700 sectors past the disk's end come back as zeros.
    static_cast<FakeDisk&>(*job_.disk).lengthStatus = platform::kErrorNotSupported;
    EXPECT_EQ(Run(0, 1000), kSuccess);
    expected = bytes_;
    expected.resize(1000 * 512);
    EXPECT_EQ(test::ReadWholeFile(output_), expected);
    EXPECT_EQ(job_.figures.unreadableBytes, 700u * 512);
}

// A count of 0 takes the whole disk, here 3 × 16 × 63 + 50 = 3074 sectors. Without a length it
// takes only the 3024 sectors of whole cylinders and drops the last 50.
TEST_F(ImageJobTest, WholeDiskTakesItsLengthOrElseItsCylinders) {
    MakeDisk(3 * 16 * 63 + 50);
    ASSERT_EQ(Run(0, 0), kSuccess);
    EXPECT_EQ(test::ReadWholeFile(output_), bytes_);

    MakeDisk(3 * 16 * 63 + 50);
    static_cast<FakeDisk&>(*job_.disk).lengthStatus = platform::kErrorNotSupported;
    ASSERT_EQ(Run(0, 0), kSuccess);
    EXPECT_EQ(test::ReadWholeFile(output_), Slice(bytes_, 0, 3 * 16 * 63));
}

// Each case fails before the first write. The earlier file keeps its 1000 bytes, no report is
// made, and the source side is blamed. The range cases are 900 + 101 > 1000, a start past the end,
// and a sector number whose byte offset does not fit in 64 bits.
TEST_F(ImageJobTest, FailuresBeforeTheCopyLeaveAnExistingOutputAlone) {
    const std::vector<std::uint8_t> earlier(1000, 0x55);
    const struct {
        const char* name;
        Status geometry;
        std::uint64_t first, count;
        Status expected;
    } cases[] = {
        {"geometry cannot be read", platform::kErrorAccessDenied, 0, 10, platform::kErrorAccessDenied},
        {"range past the end", kSuccess, 900, 101, platform::kErrorInvalidParameter},
        {"range starting past the end", kSuccess, 1001, 1, platform::kErrorInvalidParameter},
        {"range beyond 64-bit offsets", kSuccess, UINT64_MAX / 256, 1, platform::kErrorInvalidParameter},
    };
    for (const auto& c : cases) {
        test::WriteWholeFile(output_, earlier);
        // The disk is rebuilt for each case, so only that case's geometry status applies.
        MakeDisk(1000).geometryStatus = c.geometry;
        EXPECT_EQ(Run(c.first, c.count), c.expected) << c.name;
        EXPECT_EQ(job_.failedSide, ImageSide::kSource) << c.name;
        EXPECT_EQ(test::ReadWholeFile(output_), earlier) << c.name;
        EXPECT_TRUE(recorder_.reports.empty()) << c.name;
    }
}

// A folder that does not exist fails when the output is opened. Every write to /dev/full fails
// with no space left, so nothing is counted as written. Both failures are blamed on the output
// side.
TEST_F(ImageJobTest, OutputFailuresNameTheOutput) {
    MakeDisk(1000);
    output_ = folder_.Join("missing/copy.img");
    EXPECT_EQ(Run(0, 10), platform::kErrorFileNotFound);
    EXPECT_EQ(job_.failedSide, ImageSide::kOutput);

    // A full output disk.
    MakeDisk(1000);
    output_ = "/dev/full";
    EXPECT_EQ(Run(0, 1000), platform::kErrorDiskFull);
    EXPECT_EQ(job_.failedSide, ImageSide::kOutput);
    EXPECT_EQ(job_.bytesWritten, 0u);
}

// A clock that moves one second each time it is read.
std::chrono::steady_clock::time_point TickingClock() {
    // The counter is static and shared by every call in the process. Each read moves the time on
    // by one second.
    static int ticks = 0;
    return std::chrono::steady_clock::time_point(std::chrono::seconds(ticks++));
}

// -1 stands for no estimate yet, an estimate is held until the next update, and the final report
// gives 0.
TEST_F(ImageJobTest, TimeLeftIsEstimatedEveryFiveSeconds) {
    MakeDisk(128 * 10);
    job_.clock = &TickingClock;
    ASSERT_EQ(Run(0, 128 * 10), kSuccess);
    std::vector<int> secondsLeft;
    for (const ImageProgressReport& report : recorder_.reports)
        secondsLeft.push_back(report.secondsLeft);
    // One chunk a second: after five, five chunks are left at 64 KiB/s.
    EXPECT_EQ(secondsLeft, (std::vector<int>{-1, -1, -1, -1, 5, 5, 5, 5, 5, 0}));
}

}  // namespace
}  // namespace korvane::disk
