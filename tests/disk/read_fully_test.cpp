/*
 * Tests ReadFully on pipes. It keeps reading pieces until the asked amount arrives or the data
 * ends. It reports the bytes read, or in its sector form the whole sectors read, and a short read
 * ends with kErrorReadFault.
 */
#include "disk/read_fully.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

namespace korvane::disk {
namespace {

// A pipe delivers what its writer wrote so far, in pieces.
TEST(ReadFully, CollectsAPipeInPiecesAndStopsAtItsEnd) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    platform::File reader(ends[0]);
    std::thread writer([fd = ends[1]] {
        std::vector<std::uint8_t> chunk(1000, 0x5A);
        // The (void)! discards write's result without an unused-result warning.
        for (int i = 0; i < 3; ++i) (void)!::write(fd, chunk.data(), chunk.size());
        ::close(fd);
    });
    std::vector<std::uint8_t> buffer(5000);
    std::uint32_t bytesRead = 0;
    // The writer sends 3000 of the 5000 bytes asked for and then closes the pipe, so the read
    // comes up short.
    EXPECT_EQ(ReadFully(5000, reader, buffer.data(), bytesRead), platform::kErrorReadFault);
    writer.join();
    EXPECT_EQ(bytesRead, 3000u);
    EXPECT_EQ(buffer[2999], 0x5A);
}

TEST(ReadFully, ZeroBytesReadsNothing) {
    platform::File nothing;
    std::uint32_t bytesRead = 7;
    // Asking for zero bytes succeeds on an unopened File with a null buffer and sets the count to
    // 0.
    EXPECT_EQ(ReadFully(0, nothing, nullptr, bytesRead), platform::kSuccess);
    EXPECT_EQ(bytesRead, 0u);
}

TEST(ReadFully, SectorFormCountsWholeSectors) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    platform::File reader(ends[0]);
    std::vector<std::uint8_t> data(1300, 1);
    ASSERT_EQ(::write(ends[1], data.data(), data.size()), 1300);
    ::close(ends[1]);
    std::vector<std::uint8_t> buffer(2048);
    std::uint32_t sectors = 0;
    // 1300 bytes arrive where four 512-byte sectors are asked for. Two whole sectors count, and
    // the remaining 276 bytes do not.
    EXPECT_EQ(ReadFully(4, 512, reader, buffer.data(), sectors), platform::kErrorReadFault);
    EXPECT_EQ(sectors, 2u);
}

}  // namespace
}  // namespace korvane::disk
