/*
 * Reads layout attribute strings as booleans, integers, rectangles, sizes, colours and quoted
 * name/value lists. ParseInt underlies the boolean and the comma-separated numeric forms.
 * Malformed or missing parts become zeros, and a broken list just ends early.
 */
#include "ui/toolkit/attribute_values.h"

#include <charconv>
#include <cstdint>

namespace korvane::toolkit {
namespace {

// Only spaces and tabs are trimmed; line breaks stay.
std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::vector<int> ParseNumbers(std::string_view value, std::size_t count) {
    // Slots start at zero, and parsing stops when the text runs out. So "1,2" as a rect gives
    // {1,2,0,0}, and extra numbers are ignored.
    std::vector<int> numbers(count, 0);
    for (std::size_t index = 0; index < count && !value.empty(); ++index) {
        const auto comma = value.find(',');
        numbers[index] = ParseInt(value.substr(0, comma));
        value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
    }
    return numbers;
}

}  // namespace

bool EqualsNoCase(std::string_view left, std::string_view right) {
    if (left.size() != right.size()) return false;
    for (std::size_t index = 0; index < left.size(); ++index) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(left[index]) != lower(right[index])) return false;
    }
    return true;
}

bool ParseBool(std::string_view value) {
    value = TrimSpaces(value);
    // Words other than "true" parse as 0, so "yes" is false while "2" is true.
    return EqualsNoCase(value, "true") || (!value.empty() && ParseInt(value) != 0);
}

int ParseInt(std::string_view value) {
    value = TrimSpaces(value);
    // from_chars rejects a leading '+', so it is removed first.
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    int number = 0;
    // Failure or overflow leaves number at 0, and trailing text is ignored: "12px" gives 12.
    std::from_chars(value.data(), value.data() + value.size(), number);
    return number;
}

Rect ParseRect(std::string_view value) {
    const auto numbers = ParseNumbers(value, 4);
    return {numbers[0], numbers[1], numbers[2], numbers[3]};
}

Size ParseSize(std::string_view value) {
    const auto numbers = ParseNumbers(value, 2);
    return {numbers[0], numbers[1]};
}

Color ParseColor(std::string_view value) {
    value = TrimSpaces(value);
    if (!value.empty() && value.front() == '#') {
        value.remove_prefix(1);
    } else if (value.size() > 1 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
        value.remove_prefix(2);
    }
    std::uint32_t color = 0;
    const auto result = std::from_chars(value.data(), value.data() + value.size(), color, 16);
    // A bare "#" or any non-hex start gives 0.
    if (result.ec != std::errc()) return 0;
    // Six digits give an opaque colour.
    return value.size() <= 6 ? (color | 0xFF000000u) : color;
}

std::vector<std::pair<std::string, std::string>> ParseAttributeList(std::string_view list) {
    std::vector<std::pair<std::string, std::string>> attributes;
    std::size_t position = 0;
    while (position < list.size()) {
        // Whitespace, including line breaks, is skipped between pairs.
        while (position < list.size() && (list[position] == ' ' || list[position] == '\t' ||
                                          list[position] == '\r' || list[position] == '\n')) {
            ++position;
        }
        const std::size_t equals = list.find('=', position);
        // The value must start with a quote right after '='. Any malformed pair ends parsing and
        // returns the pairs found so far.
        if (equals == std::string_view::npos || equals + 1 >= list.size()) break;
        const char quote = list[equals + 1];
        if (quote != '"' && quote != '\'') break;
        // The value runs to the next matching quote, with no escapes: "a=\"1\" b='x y'" gives
        // (a,1) and (b,x y).
        const std::size_t close = list.find(quote, equals + 2);
        if (close == std::string_view::npos) break;
        attributes.emplace_back(std::string(TrimSpaces(list.substr(position, equals - position))),
                                std::string(list.substr(equals + 2, close - equals - 2)));
        position = close + 1;
    }
    return attributes;
}

}  // namespace korvane::toolkit
