/*
 * Turns sizes, durations, dates and raw bytes into display text. Most formatting goes through a
 * snprintf helper with a 64-character buffer; SizeText instead writes its number with to_chars and
 * puts in the language's decimal mark.
 */
#include "ui/formatting/display_text.h"

#include <charconv>
#include <cstdio>
#include <iterator>

namespace korvane::ui {
namespace {

template <typename... Arguments>
std::string Format(const char* format, Arguments... arguments) {
    char text[64];
    const int length = std::snprintf(text, sizeof text, format, arguments...);
    // A negative snprintf result gives an empty string.
    return std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

}  // namespace

std::string SizeText(std::int64_t bytes, std::string_view decimalSeparator) {
    if (bytes < 0) return Format("%d Bytes", static_cast<std::int32_t>(bytes & 0xFFFFFFFF));
    // Under 1024 bytes the count is whole: 512 gives "512 Bytes".
    if (bytes < 1024) return Format("%d Bytes", static_cast<int>(bytes));
    const char* const units[] = {"KB", "MB", "GB", "TB"};
    std::size_t unit = 0;
    double value = static_cast<double>(bytes) / 1024;
    // The unit moves up while bytes reach 1024 to the power unit + 2, stopping at TB: 5,000,000
    // bytes is at least 2^20, so MB, giving "4.77 MB".
    for (; unit + 1 < std::size(units) && bytes >= (std::int64_t{1} << (10 * (unit + 2))); ++unit) value /= 1024;
    // to_chars writes "." in every locale; the language chooses the mark.
    char number[64];
    const auto written = std::to_chars(number, number + sizeof number, value, std::chars_format::fixed, 2);
    std::string text(number, written.ptr);
    const std::size_t point = text.find('.');
    // With two fixed decimals there is exactly one point to replace.
    if (point != std::string::npos) text.replace(point, 1, decimalSeparator);
    return text + " " + units[unit];
}

std::string DurationText(std::int64_t seconds) {
    if (seconds >= 3600) {
        const std::int64_t hours = seconds / 3600;
        // Seconds drop out: 3725 seconds gives "1 Hour 2 Min".
        return Format("%lld Hour %lld Min", static_cast<long long>(hours),
                      static_cast<long long>((seconds - hours * 3600) / 60));
    }
    if (seconds >= 60) {
        // 125 seconds gives "2 Min 5 Sec".
        return Format("%lld Min %lld Sec", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    }
    return Format("%lld Sec", static_cast<long long>(seconds));
}

std::string DateText(platform::FileTime time) {
    platform::SystemTime calendar;
    // A time that does not convert prints the zeroed calendar.
    if (!platform::FileTimeToSystemTime(time, calendar)) calendar = {};
    return Format("%d-%d-%d %02d:%02d:%02d", calendar.year, calendar.month, calendar.day,
                  calendar.hour, calendar.minute, calendar.second);
}

std::string BytesToText(const std::uint8_t* bytes, std::size_t count) {
    constexpr std::size_t kLineBytes = 1024;
    std::string text;
    // The reserve counts one character per byte; bytes from 0x80 take two, so the string can still
    // grow.
    text.reserve(count + 2 * (count / kLineBytes) + 2);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byte = bytes[i];
        if (byte == 0) {
            text.push_back('.');
        } else if (byte < 0x80) {
            text.push_back(static_cast<char>(byte));
        } else {
            // The byte value as a Latin-1 character, in UTF-8.
            text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
        // A line break follows every 1024 bytes except the last; the break after the loop is
        // always added, so no bytes give just "\r\n".
        if ((i + 1) % kLineBytes == 0 && i + 1 < count) text.append("\r\n");
    }
    text.append("\r\n");
    return text;
}

}  // namespace korvane::ui
