/*
 * Unpacks the packed date and time fields of a 32-byte directory entry into platform FILETIMEs.
 * Each public function checks the length, reads its fields little-endian, unpacks them with Unpack
 * and passes the calendar to ToFileTime, which turns a failed conversion into 0.
 */
#include "layout/fat_entry_times.h"

#include "layout/fat_directory_entry.h"
#include "platform/little_endian.h"

namespace korvane::fat {
namespace {

using platform::LoadLe16;

// Date: day in bits 0-4, month in 5-8, years since 1980 in 9-15. Time:
// seconds / 2 in bits 0-4, minutes in 5-10, hours in 11-15.
platform::SystemTime Unpack(std::uint16_t date, std::uint16_t time) {
    // Time 0x7BBC, for example, unpacks to hour 15 (0x7BBC >> 11), minute 29 and second 56 (28 *
    // 2). Day and month are not range-checked here, so a 0 in either reaches the conversion.
    return {1980 + (date >> 9), (date >> 5) & 15, date & 31, time >> 11,
            (time >> 5) & 63,   (time & 31) * 2,  0};
}

platform::FileTime ToFileTime(const platform::SystemTime& calendar) {
    platform::FileTime time = 0;
    // IsCleanShortEntry reads a CreationTime of 0 as an entry with no usable time.
    return platform::SystemTimeToFileTime(calendar, time) ? time : 0;
}

}  // namespace

platform::FileTime CreationTime(std::span<const std::uint8_t> entry) {
    if (entry.size() < kDirectoryEntryBytes) return 0;
    platform::SystemTime calendar =
        Unpack(LoadLe16(entry, kEntryCreationDate), LoadLe16(entry, kEntryCreationTime));
    int fine = entry[kEntryCreationFine];
    if (fine > 100) {
        // A fine byte of 199 adds one second and leaves 99, which becomes 90 milliseconds.
        calendar.second += fine / 100;
        fine %= 100;
    }
    calendar.milliseconds = fine / 10 * 10;
    return ToFileTime(calendar);
}

platform::FileTime AccessTime(std::span<const std::uint8_t> entry) {
    if (entry.size() < kDirectoryEntryBytes) return 0;
    return ToFileTime(Unpack(LoadLe16(entry, kEntryAccessDate), 0));
}

platform::FileTime WriteTime(std::span<const std::uint8_t> entry) {
    if (entry.size() < kDirectoryEntryBytes) return 0;
    return ToFileTime(Unpack(LoadLe16(entry, kEntryWriteDate), LoadLe16(entry, kEntryWriteTime)));
}

}  // namespace korvane::fat
