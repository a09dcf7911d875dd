/*
 * Gathers long-name parts into a UTF-16 buffer filled from its end backwards, because the parts
 * arrive last part first. TakeName converts the gathered text to UTF-8 cut to the size limit, and
 * resets the buffer.
 */
#include "fat/long_name_accumulator.h"

#include "layout/fat_directory_entry.h"
#include "platform/little_endian.h"
#include "platform/text_encoding.h"

namespace korvane::fat {
namespace {

// Where the 13 UTF-16 units of a long-name part lie: 5 at 1, 6 at 14, 2 at 28.
constexpr std::array<std::size_t, kLongNameUnitsPerPart> kUnitOffsets = {1,  3,  5,  7,  9,  14, 16,
                                                                         18, 20, 22, 24, 28, 30};

}  // namespace

bool LongNameAccumulator::AddPart(std::span<const std::uint8_t> entry) {
    // position_ starts at 260; 20 parts of 13 units fill it exactly, and the next part fails.
    if (entry.size() < kDirectoryEntryBytes || position_ < kLongNameUnitsPerPart) return false;
    position_ -= kLongNameUnitsPerPart;
    for (std::size_t i = 0; i < kLongNameUnitsPerPart; ++i) {
        units_[position_ + i] = platform::LoadLe16(entry, kUnitOffsets[i]);
    }
    return true;
}

std::string LongNameAccumulator::TakeName() {
    std::size_t end = position_;
    while (units_[end] != 0) ++end;
    std::string name =
        platform::Utf16ToUtf8(std::u16string_view(&units_[position_], end - position_));
    Clear();
    return std::string(platform::TruncateUtf8(name, kMaximumNameBytes));
}

void LongNameAccumulator::Clear() {
    units_.fill(0);
    position_ = kCapacityUnits;
}

}  // namespace korvane::fat
