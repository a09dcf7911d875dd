/*
 * Checks that the shared walk buffer exists only while some WalkBufferLease lives, and that every
 * lease hands out the same buffer.
 */
#include "engine/walk_buffer.h"

#include <gtest/gtest.h>

#include <optional>

namespace korvane::engine {
namespace {

TEST(WalkBuffer, LivesWhileAnyLeaseLives) {
    EXPECT_EQ(SharedWalkBuffer(), nullptr);
    std::optional<WalkBufferLease> first(std::in_place);
    std::uint8_t* buffer = first->Data();
    ASSERT_NE(buffer, nullptr);
    buffer[kWalkBufferBytes - 1] = 0x42;  // the whole 64 KiB is usable
    {
        WalkBufferLease second;
        EXPECT_EQ(second.Data(), buffer);
    }
    EXPECT_EQ(SharedWalkBuffer(), buffer);
    first.reset();
    // Dropping the last lease releases the shared buffer.
    EXPECT_EQ(SharedWalkBuffer(), nullptr);
}

}  // namespace
}  // namespace korvane::engine
