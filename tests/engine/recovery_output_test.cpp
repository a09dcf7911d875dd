// A recovered file appears under its name complete or not at all.
#include "engine/recovery_output.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/faulty_block_reader.h"
#include "support/fixtures.h"

namespace korvane::engine {
namespace {

TEST(WriteRecoveredFile, OnlyACompleteCopyTakesTheNameAndAReadErrorKeepsWhatWasRead) {
    struct Case {
        const char* name;
        // Offset of the byte at which the reader fails, or none.
        std::optional<std::uint64_t> failingByte;
        bool stopAfterFirstChunk;
        Status expected;
        // The bytes kept as "a.jpg.partial"; none: no file is left.
        std::optional<std::size_t> partialBytes;
    };
    // With 64 KiB chunks, byte 100000 falls in the second chunk (65536 to 131071), so only the
    // first 65536 bytes were read whole and are kept.
    const Case cases[] = {
        {"complete", std::nullopt, false, platform::kSuccess, std::nullopt},
        // Whole 64 KiB chunks before the failing one are kept.
        {"a read error past the first chunk", 100000, false, platform::kErrorReadFault, 65536},
        {"stopped after the first chunk", std::nullopt, true, platform::RECOVERY_CANCELLED,
         std::nullopt},
    };
    const std::vector<std::uint8_t> bytes = test::RandomBytes(200000, 7);
    for (const Case& testCase : cases) {
        // A fresh reader for each case keeps one case's failing byte out of the next.
        test::FaultyBlockReader source(bytes);
        source.failingByte = testCase.failingByte;
        const ContentReader read = [&source](std::uint64_t offset, std::span<std::uint8_t> buffer,
                                             std::size_t& delivered) {
            const platform::IoResult result = source.ReadAt(offset, buffer);
            // The reader's byte count and status pass straight through to WriteRecoveredFile.
            delivered = result.bytes;
            return result.status;
        };
        const std::function<int(std::uint64_t)> progress = [&](std::uint64_t) {
            // The callback cancels on its first call, whatever its argument, which the case name
            // places after the first chunk.
            return testCase.stopAfterFirstChunk ? platform::RECOVERY_CANCELLED : 0;
        };
        test::TemporaryFolder chosen;
        platform::OutputFolder root;
        // Files are written through the opened output folder, and "photo/a.jpg" is taken relative
        // to it.
        ASSERT_EQ(platform::OutputFolder::Open(chosen.Path(), root), platform::kSuccess);
        EXPECT_EQ(WriteRecoveredFile(root, "photo/a.jpg", bytes.size(), read, progress),
                  testCase.expected)
            << testCase.name;
        const bool complete = testCase.expected == platform::kSuccess;
        // The final name exists only after success; a read error or a cancel leaves nothing under
        // it.
        EXPECT_EQ(std::filesystem::exists(chosen.Join("photo/a.jpg")), complete) << testCase.name;
        if (complete) {
            EXPECT_EQ(test::ReadWholeFile(chosen.Join("photo/a.jpg")), bytes);
        }
        if (testCase.partialBytes) {
            EXPECT_EQ(test::ReadWholeFile(chosen.Join("photo/a.jpg.partial")),
                      std::vector<std::uint8_t>(bytes.begin(),
                                                bytes.begin() + *testCase.partialBytes))
                << testCase.name;
        }
        // Nothing else: no hidden partial file is left behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(chosen.Join("photo")),
                                std::filesystem::directory_iterator()),
                  complete || testCase.partialBytes ? 1 : 0)
            << testCase.name;
    }
}

}  // namespace
}  // namespace korvane::engine
