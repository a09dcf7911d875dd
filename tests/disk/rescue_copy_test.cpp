/*
 * Exercises rescue copying end to end: each test builds a FaultyBlockReader over sectors whose
 * bytes give their number, marks bad byte ranges on it, runs an ImageJob through RunImageJob into
 * a temporary file, and checks the image, the map saved beside it and the job's figures.
 * MakeReader sets bytes_ and sectorSize_, which Run, Expected and ExpectedBlocks then read, so
 * each case calls MakeReader first. Run wraps the same shared reader in a fresh disk each time, so
 * the reader's request log and fault settings carry over between a run and its resume. The tests
 * cover read order, retries, resuming after a lost disk or a killed process, declining a foreign
 * or broken map, and writing to a pipe.
 */
#include "disk/rescue_copy.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <random>
#include <thread>

#include "disk/image_job.h"
#include "disk/rescue_map_file.h"
#include "support/faulty_raw_disk.h"
#include "support/fixtures.h"

namespace korvane::disk {
namespace {

using platform::kSuccess;

// count bad sectors from first.
struct SectorRun {
    std::uint64_t first = 0;
    std::uint64_t count = 0;
};

// Copies of a failing disk of numbered sectors into one image file.
class RescueCopyTest : public ::testing::Test {
protected:
    // Turns each run of sectors into a half-open byte range on the reader; at 512-byte sectors {5,
    // 1} becomes [2560, 3072). Every call replaces bytes_ and sectorSize_, so the fixture's
    // helpers describe the latest reader.
    std::shared_ptr<test::FaultyBlockReader> MakeReader(std::size_t sectors,
                                                        const std::vector<SectorRun>& bad,
                                                        std::uint32_t sectorSize = 512) {
        sectorSize_ = sectorSize;
        bytes_ = test::NumberedSectors(sectors, sectorSize);
        auto reader = std::make_shared<test::FaultyBlockReader>(bytes_);
        for (const SectorRun& run : bad) {
            reader->badRanges.push_back(
                {run.first * sectorSize, (run.first + run.count) * sectorSize});
        }
        return reader;
    }
    // A new FaultyRawDisk is made for each run while the reader stays shared, so logs such as
    // requestOffsets keep growing across runs and a reattached reader can be resumed from.
    Status Run(const std::shared_ptr<test::FaultyBlockReader>& reader, const RescueOptions& options,
               const std::string& output, std::uint64_t firstSector = 0) {
        job_.disk = std::make_unique<test::FaultyRawDisk>(reader, sectorSize_);
        job_.firstSector = firstSector;
        // A first sector of 0 leaves the count at 0, which the tests expect to copy the whole
        // disk; otherwise the copy runs to the disk's end, e.g. 3000 sectors from sector 1000
        // gives 2000.
        job_.sectorCount = firstSector == 0 ? 0 : bytes_.size() / sectorSize_ - firstSector;
        job_.rescue = options;
        return RunImageJob(job_, output);
    }
    // The disk's bytes with zeros at the bad sectors.
    std::vector<std::uint8_t> Expected(const std::vector<SectorRun>& bad) const {
        std::vector<std::uint8_t> expected = bytes_;
        for (const SectorRun& run : bad) {
            // A run {120, 20} at 512 bytes zeros bytes 61440 up to, but not including, 71680.
            std::fill_n(expected.begin() + static_cast<std::ptrdiff_t>(run.first * sectorSize_),
                        run.count * sectorSize_, 0);
        }
        return expected;
    }
    // The map blocks a finished copy leaves: the bad runs as '-', every
    // other byte '+'.
    std::vector<MapBlock> ExpectedBlocks(const std::vector<SectorRun>& bad) const {
        // Marking everything rescued and then the bad runs relies on Mark splitting and joining,
        // so {5, 1} yields three blocks and two touching bad runs yield one.
        RescueMap map(bytes_.size());
        map.Mark(0, bytes_.size(), BlockState::kRescued);
        for (const SectorRun& run : bad) {
            map.Mark(run.first * sectorSize_, run.count * sectorSize_, BlockState::kBad);
        }
        return map.Blocks();
    }
    // A load failure is reported as a non-fatal expectation with its error text and returns the
    // empty map, so the caller's comparison fails too.
    RescueMap SavedMap(const std::string& output) const {
        RescueMap map;
        std::string error;
        EXPECT_EQ(LoadRescueMap(MapPathFor(output), map, error), kSuccess) << error;
        return map;
    }

    test::TemporaryFolder folder_;
    // folder_ is declared first, so it exists before this path is built from it.
    std::string output_ = folder_.Join("rescue.img");
    std::vector<std::uint8_t> bytes_;
    std::uint32_t sectorSize_ = 512;
    ImageJob job_;
};

// Each case runs forwards and backwards with one retry over a fresh reader, and must finish with
// the map's phase at finished and with the unreadable and rescued byte counts adding up to the
// whole disk.
TEST_F(RescueCopyTest, TheImageHoldsEveryReadableSectorAndZerosAtTheBadOnes) {
    const struct {
        const char* name;
        std::size_t sectors;
        std::vector<SectorRun> bad;
        std::uint32_t sectorSize;
    } cases[] = {
        {"one bad sector in the first read", 4000, {{5, 1}}, 512},
        {"the first and the last sector", 4000, {{0, 1}, {3999, 1}}, 512},
        {"a stretch across two reads", 4000, {{120, 20}}, 512},
        {"scattered sectors and a pair",
         6000,
         {{1, 1}, {300, 2}, {2047, 1}, {2049, 1}, {5998, 1}},
         512},
        {"a large unreadable area", 20000, {{3000, 6000}, {15000, 3}}, 512},
        {"four-kilobyte sectors", 500, {{17, 3}, {250, 1}}, 4096},
        // Reads keep failing, so that the skip grows to its largest, a
        // hundredth of the disk (1,301 sectors), and halves again as reads
        // succeed: it stays in whole sectors.
        {"100 bad sectors scattered over the first tenth", 130100,
         [] {
             // The fixed seed gives the same 100 distinct sectors on every run, drawn from the
             // first 13010, a tenth of the disk.
             std::mt19937 random(25);
             std::vector<std::uint64_t> places(13010);
             std::iota(places.begin(), places.end(), 0);
             std::shuffle(places.begin(), places.end(), random);
             places.resize(100);
             std::ranges::sort(places);
             std::vector<SectorRun> bad;
             for (const std::uint64_t place : places) {
                 // Picks that follow each other join one run, so sorted places 40 and 41 become
                 // {40, 2}.
                 if (!bad.empty() && bad.back().first + bad.back().count == place) {
                     ++bad.back().count;
                 } else {
                     bad.push_back({place, 1});
                 }
             }
             return bad;
         }(),
         512},
        // The skip grows to its largest, a hundredth of the disk (701
        // sectors), over the dead area, and halves again at the reads after
        // it, which meet the scattered sectors: it stays in whole sectors.
        {"a skip halved from an odd number of sectors",
         70100,
         {{3000, 6000}, {9100, 1}, {9300, 1}, {9500, 1}, {9700, 1}, {9900, 1}, {10100, 1}},
         512},
        {"a disk that reads", 3000, {}, 512},
    };
    for (const auto& c : cases) {
        for (const bool reverse : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reverse ? ", backwards" : ", forwards"));
            const auto reader = MakeReader(c.sectors, c.bad, c.sectorSize);
            // Without resume, each run starts a fresh image and map instead of going on from the
            // previous case's files.
            ASSERT_EQ(Run(reader, {.retries = 1, .reverse = reverse}, output_), kSuccess);
            EXPECT_EQ(job_.failedSide, ImageSide::kNone);
            EXPECT_EQ(test::ReadWholeFile(output_), Expected(c.bad));
            const RescueMap map = SavedMap(output_);
            EXPECT_EQ(map.Blocks(), ExpectedBlocks(c.bad));
            EXPECT_EQ(map.phase, RescuePhase::kFinished);
            std::uint64_t badBytes = 0;
            for (const SectorRun& run : c.bad) badBytes += run.count * c.sectorSize;
            EXPECT_EQ(job_.figures.unreadableBytes, badBytes);
            EXPECT_EQ(job_.figures.rescuedBytes, bytes_.size() - badBytes);
            // Read errors are counted exactly when the case has bad sectors.
            EXPECT_EQ(job_.figures.readErrors == 0, c.bad.empty());
        }
    }
}

// Default options on a disk whose sectors 1000 to 1049 fail; the reader's request log shows the
// order of reads.
TEST_F(RescueCopyTest, ReadableAreasAreSavedBeforeFailedReadsAreTakenApart) {
    const auto reader = MakeReader(4000, {{1000, 50}});
    ASSERT_EQ(Run(reader, {}, output_), kSuccess);
    const auto& offsets = reader->requestOffsets;
    const auto& sizes = reader->requestSizes;
    // The first 512-byte request marks where sector-by-sector work begins; the assert makes sure
    // there was one.
    const auto firstSectorRead =
        static_cast<std::size_t>(std::find(sizes.begin(), sizes.end(), 512) - sizes.begin());
    ASSERT_LT(firstSectorRead, sizes.size());
    // Every large read comes first, the last sector of the disk among them.
    EXPECT_EQ(std::count(sizes.begin() + static_cast<std::ptrdiff_t>(firstSectorRead), sizes.end(),
                         65536),
              0);
    bool readTheEnd = false;
    for (std::size_t i = 0; i < firstSectorRead; ++i) {
        // 4000 sectors of 512 bytes end at byte 2048000, so some large read must reach the disk's
        // end before any single-sector read.
        readTheEnd = readTheEnd || offsets[i] + sizes[i] == 4000u * 512;
    }
    EXPECT_TRUE(readTheEnd);
    // The first pass jumps past the failure rather than reading on at once.
    const auto firstFailure = static_cast<std::size_t>(
        std::find_if(offsets.begin(), offsets.end(),
                     [](std::uint64_t o) { return o + 65536 > 1000 * 512; }) -
        offsets.begin());
    ASSERT_LT(firstFailure + 1, offsets.size());
    // The next request must start beyond the end of the failed one, leaving a gap between them.
    EXPECT_GT(offsets[firstFailure + 1], offsets[firstFailure] + 65536);
}

TEST_F(RescueCopyTest, RetriesRescueSectorsThatReadLate) {
    // The sector fails in the large read and in the trimming read, then
    // the given number of retries more.
    const struct {
        int failures;
        int retries;
        bool rescued;
    } cases[] = {{2, 0, false}, {2, 1, true}, {3, 1, false}, {3, 2, true}, {4, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("fails " + std::to_string(c.failures) + " times, " +
                     std::to_string(c.retries) + " retries");
        const auto reader = MakeReader(2000, {{700, 1}});
        // Reads inside the bad range fail this many times and then return data; per the table a
        // sector is rescued when the retries reach the failures minus 1, e.g. 3 failures and 2
        // retries give a fourth read that succeeds.
        reader->badRangeFailures = c.failures;
        ASSERT_EQ(Run(reader, {.retries = c.retries}, output_), kSuccess);
        const std::vector<SectorRun> bad =
            c.rescued ? std::vector<SectorRun>{} : std::vector<SectorRun>{{700, 1}};
        EXPECT_EQ(test::ReadWholeFile(output_), Expected(bad));
        EXPECT_EQ(SavedMap(output_).Blocks(), ExpectedBlocks(bad));
    }
}

TEST_F(RescueCopyTest, AVanishingDiskKeepsWhatWasCopiedAndCanBeResumed) {
    for (const bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "backwards" : "forwards");
        const auto reader = MakeReader(4000, {{100, 2}});
        // Reaching byte 1280000, the start of sector 2500, makes the disk report itself
        // disconnected, and the run must return that error with the source side blamed.
        reader->vanishingByte = 2500 * 512;
        EXPECT_EQ(Run(reader, {.reverse = reverse}, output_), platform::kErrorDeviceNotConnected);
        EXPECT_EQ(job_.failedSide, ImageSide::kSource);
        // The map, saved at the stop, agrees with the image: what it calls
        // rescued is there.
        const RescueMap map = SavedMap(output_);
        const std::vector<std::uint8_t> image = test::ReadWholeFile(output_);
        ASSERT_GT(map.BytesIn(BlockState::kRescued), 0u);
        // The image is laid out at disk offsets, so each rescued block is compared with the disk
        // bytes at the same positions.
        for (const MapBlock& block : map.BlocksIn(BlockState::kRescued)) {
            ASSERT_LE(block.End(), image.size());
            EXPECT_TRUE(std::equal(image.begin() + static_cast<std::ptrdiff_t>(block.position),
                                   image.begin() + static_cast<std::ptrdiff_t>(block.End()),
                                   bytes_.begin() + static_cast<std::ptrdiff_t>(block.position)));
        }
        EXPECT_GT(map.BytesIn(BlockState::kUntried), 0u);
        // Only rescued bytes were written, so the job's written count matches the map's rescued
        // total.
        EXPECT_EQ(job_.bytesWritten, map.BytesIn(BlockState::kRescued));

        reader->Reattach();
        // Requests logged from here on belong to the resumed run.
        const std::size_t requestsBefore = reader->requestSizes.size();
        ASSERT_EQ(Run(reader, {.resume = true}, output_), kSuccess);
        EXPECT_TRUE(job_.resumed);
        EXPECT_EQ(test::ReadWholeFile(output_), Expected({{100, 2}}));
        EXPECT_EQ(SavedMap(output_).Blocks(), ExpectedBlocks({{100, 2}}));
        // Only what was not rescued is read again.
        std::uint64_t readAgain = 0;
        for (std::size_t i = requestsBefore; i < reader->requestSizes.size(); ++i)
            readAgain += reader->requestSizes[i];
        // The resumed run may read at most the bytes not yet rescued plus four 64 KiB reads of
        // slack.
        EXPECT_LT(readAgain, bytes_.size() - map.BytesIn(BlockState::kRescued) + 4 * 65536);
    }
}

// The first copy covers 1000 sectors, so its map spans 512000 bytes from byte 0.
TEST_F(RescueCopyTest, AMapOfAnotherCopyStartsAfreshAndAnUnreadableOneIsRefused) {
    const auto reader = MakeReader(1000, {{10, 1}});
    ASSERT_EQ(Run(reader, {}, output_), kSuccess);

    const auto larger = MakeReader(2000, {});
    // A 2000-sector disk has another length, so the resume is declined with a notice naming the
    // old map's extent, and the copy starts over.
    ASSERT_EQ(Run(larger, {.resume = true}, output_), kSuccess);
    EXPECT_FALSE(job_.resumed);
    EXPECT_NE(job_.mapNotice.find("maps 512000 bytes from byte 0"), std::string::npos)
        << job_.mapNotice;
    EXPECT_EQ(test::ReadWholeFile(output_), bytes_);
    const std::vector<std::uint8_t> image = test::ReadWholeFile(output_);

    // The same length from elsewhere on the disk is another copy too.
    const auto shifted = MakeReader(3000, {});
    // Sector 1000 onward of a 3000-sector disk is 2000 sectors, the same length as the last copy,
    // but its map would start at byte 512000, so it is again not resumed.
    ASSERT_EQ(Run(shifted, {.resume = true}, output_, 1000), kSuccess);
    EXPECT_FALSE(job_.resumed);
    EXPECT_NE(job_.mapNotice.find("from byte 512000"), std::string::npos) << job_.mapNotice;
    EXPECT_EQ(test::ReadWholeFile(output_),
              std::vector<std::uint8_t>(bytes_.begin() + 512000, bytes_.end()));
    // Puts back the 2000-sector copy from byte 0, whose image the broken-map check below compares
    // against.
    ASSERT_EQ(Run(larger, {.resume = true}, output_), kSuccess);

    // A map file that does not parse makes a resumed run fail with the output side blamed, leaving
    // the image as it was.
    test::WriteWholeFile(MapPathFor(output_), {'x', '\n'});
    EXPECT_EQ(Run(larger, {.resume = true}, output_), platform::kErrorDiskCorrupt);
    EXPECT_EQ(job_.failedSide, ImageSide::kOutput);
    EXPECT_FALSE(job_.mapError.empty());
    EXPECT_EQ(test::ReadWholeFile(output_), image);

    // Without resume the broken map is not consulted, so the copy succeeds.
    ASSERT_EQ(Run(MakeReader(2000, {{5, 1}}), {.resume = false}, output_), kSuccess);
    EXPECT_FALSE(job_.resumed);
    EXPECT_EQ(test::ReadWholeFile(output_), Expected({{5, 1}}));
}

TEST_F(RescueCopyTest, AResumedCopyGoesOnWithTheRetryPassItsMapWasIn) {
    // Sectors 100, 200 and 300 never read. A first run leaves the image;
    // its map is then made to say where an earlier run stood.
    const struct {
        const char* name;
        bool reverse;
        RescuePhase phase;
        int pass;
        std::uint64_t positionSector;
        int retries;
        std::vector<int> readsOf100_200_300;  // by the resumed run
    } cases[] = {
        {"in pass 2 at sector 200", false, RescuePhase::kRetrying, 2, 200, 3, {1, 2, 2}},
        {"in pass 2 at sector 200, backwards", true, RescuePhase::kRetrying, 2, 200, 3, {2, 2, 1}},
        {"in pass 1 at its start", false, RescuePhase::kRetrying, 1, 100, 1, {1, 1, 1}},
        {"finished after 2 passes", false, RescuePhase::kFinished, 3, 0, 2, {0, 0, 0}},
        {"finished after 1 pass, 3 asked", false, RescuePhase::kFinished, 2, 0, 3, {2, 2, 2}},
    };
    const std::vector<SectorRun> bad = {{100, 1}, {200, 1}, {300, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first run, with no retries, leaves a finished map with the three sectors bad; that
        // map is then rewritten to the case's phase, pass and position.
        ASSERT_EQ(Run(MakeReader(2000, bad), {.retries = 0, .reverse = c.reverse}, output_),
                  kSuccess);
        RescueMap map = SavedMap(output_);
        map.phase = c.phase;
        map.pass = c.pass;
        map.currentPosition = c.positionSector * 512;
        ASSERT_EQ(SaveRescueMap(map, MapPathFor(output_)), kSuccess);

        const auto reader = MakeReader(2000, bad);
        ASSERT_EQ(Run(reader, {.retries = c.retries, .reverse = c.reverse, .resume = true}, output_),
                  kSuccess);
        EXPECT_TRUE(job_.resumed);
        std::vector<int> reads(3, 0);
        for (std::size_t i = 0; i < reader->requestOffsets.size(); ++i) {
            for (std::size_t b = 0; b < bad.size(); ++b) {
                const test::ByteRange sector{bad[b].first * 512, bad[b].first * 512 + 512};
                // A request counts once for each bad sector it touches.
                reads[b] += sector.Touches(reader->requestOffsets[i], reader->requestSizes[i]);
            }
        }
        // In the first case the resumed run finishes pass 2 from sector 200, reading 200 and 300,
        // then reads all three in pass 3, giving {1, 2, 2}; backwards, pass 2 goes on to 100
        // instead, giving {2, 2, 1}.
        EXPECT_EQ(reads, c.readsOf100_200_300);
        EXPECT_EQ(reader->requestOffsets.size(),
                  static_cast<std::size_t>(std::accumulate(reads.begin(), reads.end(), 0)))
            << "a sector already rescued was read again";
        EXPECT_EQ(test::ReadWholeFile(output_), Expected(bad));
        const RescueMap after = SavedMap(output_);
        EXPECT_EQ(after.phase, RescuePhase::kFinished);
        // The saved pass is the larger of retries plus one and the map's pass, e.g. 4 after three
        // retries, and 3 for the map already finished at pass 3 with two asked.
        EXPECT_EQ(after.pass, std::max(c.retries + 1, c.pass));
    }
}

TEST_F(RescueCopyTest, KilledRunsResumedGiveTheImageAndMapOfOneRun) {
    const std::vector<SectorRun> bad = {{300, 4}, {2100, 1}, {5000, 700}, {7990, 10}};
    const std::string whole = folder_.Join("whole.img");
    // The reference copy runs uninterrupted into whole.img.
    ASSERT_EQ(Run(MakeReader(8000, bad), {}, whole), kSuccess);

    // A fixed seed makes the kill times repeat from run to run.
    std::mt19937 random(2026);
    int interrupted = 0;
    bool finished = false;
    for (int round = 0; round < 100 && !finished; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child resumes from whatever image and map the previous killed child left, with reads
        // slowed across the whole disk so that a kill usually lands mid-copy; _exit ends it
        // without returning into the test or running the fixture's destructors.
        if (child == 0) {
            const auto reader = MakeReader(8000, bad);
            reader->slowRanges.push_back({0, 8000 * 512});
            reader->slowness = std::chrono::microseconds(200);
            const Status status = Run(reader, {.resume = true, .saveInterval = {}}, output_);
            ::_exit(status == kSuccess ? 0 : 1);
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 40000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child killed by the signal never counts as finished; only a normal exit with status 0
        // stops the loop.
        finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        interrupted += WIFSIGNALED(status) ? 1 : 0;
    }
    // At least one kill must have landed before the child finished, or no interruption was tested.
    EXPECT_GT(interrupted, 0);
    // If every round was killed, one last uninterrupted resume completes the copy.
    if (!finished) {
        ASSERT_EQ(Run(MakeReader(8000, bad), {.resume = true}, output_), kSuccess);
    }
    // The pieced-together image and map must equal those of the single run.
    EXPECT_EQ(test::ReadWholeFile(output_), test::ReadWholeFile(whole));
    EXPECT_EQ(SavedMap(output_).Blocks(), SavedMap(whole).Blocks());
    EXPECT_EQ(SavedMap(output_).Blocks(), ExpectedBlocks(bad));
}

TEST_F(RescueCopyTest, APipeTakesZerosForBadSectorsInOrder) {
    const std::vector<SectorRun> bad = {{3, 1}, {200, 130}};
    const auto reader = MakeReader(1000, bad);
    const std::string pipe = folder_.Join("image.fifo");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::vector<std::uint8_t> received;
    // Opening a FIFO for writing waits for a reader, so the drain thread is started before Run and
    // reads until the writer closes.
    std::thread drain([&] {
        std::ifstream in(pipe, std::ios::binary);
        received.assign(std::istreambuf_iterator<char>(in), {});
    });
    const Status status = Run(reader, {.retries = 2}, pipe);
    drain.join();
    ASSERT_EQ(status, kSuccess);
    EXPECT_EQ(received, Expected(bad));
    // The pipe receives every byte, zeros included, in disk order; the 131 unreadable sectors are
    // the one at sector 3 and the 130 from sector 200.
    EXPECT_EQ(job_.bytesWritten, bytes_.size());
    EXPECT_EQ(job_.figures.unreadableBytes, 131u * 512);
    struct stat mapStatus {};
    // No map file is left beside a pipe, so stat must fail.
    EXPECT_NE(::stat(MapPathFor(pipe).c_str(), &mapStatus), 0);
}

}  // namespace
}  // namespace korvane::disk
