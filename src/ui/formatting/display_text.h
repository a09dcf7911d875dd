#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_time.h"

namespace korvane::ui {

// "0 Bytes", "1.50 KB", "14.90 GB": binary units, two decimals after the
// language's decimal separator ("14,90 GB" with ","), whatever the C locale.
std::string SizeText(std::int64_t bytes, std::string_view decimalSeparator = ".");
// "1 Hour 0 Min", "59 Min 59 Sec", "5 Sec"; seconds dropped past an hour.
std::string DurationText(std::int64_t seconds);
// "2020-1-1 00:00:05", in UTC; "0-0-0 00:00:00" when the time cannot be
// converted.
std::string DateText(platform::FileTime time);
// A character dump: one character per byte (its code is the byte value), a
// zero byte shown as ".", a line break after every 1,024th byte and exactly
// one at the end.
std::string BytesToText(const std::uint8_t* bytes, std::size_t count);

}  // namespace korvane::ui
