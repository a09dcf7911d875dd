/*
 * Expands printf-style placeholders in a translated text without handing that text to printf as a
 * format. Each "%" is parsed into a Placeholder, checked against a fixed set of conversions and
 * matched with the next MessageArgument. Render then chooses text or number printing from the
 * conversion and the argument's kind. Only numbers reach snprintf, through a format rebuilt from
 * the parsed parts with "ll" forced in, so the vararg type always matches.
 */
#include "ui/languages/message_format.h"

#include <algorithm>
#include <cstdio>

#include "platform/text_encoding.h"

namespace korvane::ui {
namespace {

struct Placeholder {
    std::string flags;      // "-+ #0"
    std::string width;      // digits
    std::string precision;  // "." and digits, or empty
    char conversion = 0;
    std::size_t length = 0;  // characters of the format it spans
};

bool IsDigit(char character) { return character >= '0' && character <= '9'; }

// Parses the placeholder that starts at format[0] == '%'. Returns false when
// the text after "%" is not a placeholder this formatter knows.
bool ParsePlaceholder(std::string_view format, Placeholder& placeholder) {
    // Example: "%-5.2s" gives flags "-", width "5", precision ".2", conversion 's' and length 6.
    std::size_t position = 1;
    const auto take = [&](auto accept, std::string& into) {
        while (position < format.size() && accept(format[position])) into += format[position++];
    };
    take([](char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; },
         placeholder.flags);
    take(IsDigit, placeholder.width);
    if (position < format.size() && format[position] == '.') {
        placeholder.precision.push_back('.');
        ++position;
        take(IsDigit, placeholder.precision);
    }
    // A translator's "%99999d" must not make a huge text; three digits are
    // more than any window shows.
    placeholder.width = placeholder.width.substr(0, 3);
    // Four characters keep "." and three digits; both cuts also keep the later std::stoul calls in
    // range.
    placeholder.precision = placeholder.precision.substr(0, 4);
    // Size prefixes only say how wide the caller's value was; every argument
    // here knows its own width, so they are read and dropped.
    for (const std::string_view prefix : {"I64", "I32", "ll", "hh", "l", "h", "z", "j", "L"}) {
        // The prefixes are tried in order and the loop stops at the first match, so "ll" and "hh"
        // are taken whole before "l" and "h".
        if (format.substr(position, prefix.size()) == prefix) {
            position += prefix.size();
            break;
        }
    }
    if (position >= format.size()) return false;
    const char conversion = format[position];
    // Anything else, such as "%n" or "%p", is not a placeholder here, and the caller copies its
    // "%" as text.
    if (std::string_view("sSdiuxXoc").find(conversion) == std::string_view::npos) return false;
    placeholder.conversion = conversion;
    placeholder.length = position + 1;
    return true;
}

std::string PrintNumber(const Placeholder& placeholder, const std::variant<std::int64_t, std::uint64_t>& number) {
    const bool isSigned = placeholder.conversion == 'd' || placeholder.conversion == 'i';
    std::string spec = "%";
    spec.append(placeholder.flags).append(placeholder.width).append(placeholder.precision);
    // The "ll" matches the long long or unsigned long long passed below, whatever size prefix the
    // translator wrote.
    spec.append("ll").push_back(placeholder.conversion);
    char buffer[128];
    int count;
    if (isSigned) {
        const long long value = std::holds_alternative<std::int64_t>(number)
                                    ? std::get<std::int64_t>(number)
                                    : static_cast<long long>(std::get<std::uint64_t>(number));
        count = std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
    } else {
        // An unsigned conversion of a negative number shows its two's-complement value: "%x" of -1
        // gives ffffffffffffffff.
        const unsigned long long value =
            std::holds_alternative<std::uint64_t>(number)
                ? std::get<std::uint64_t>(number)
                : static_cast<unsigned long long>(std::get<std::int64_t>(number));
        count = std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
    }
    // snprintf returns the full length even when it cut the output, so the count is capped at the
    // 127 characters the buffer holds: "%999d" of 5 reports 999 and keeps 127.
    return count < 0 ? std::string()
                     : std::string(buffer, std::min<std::size_t>(count, sizeof buffer - 1));
}

std::string DecimalText(const std::variant<std::string, std::int64_t, std::uint64_t>& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
    return std::to_string(std::get<std::uint64_t>(value));
}

// "%c" of a number: the character of that code, within the basic plane.
std::string CharacterText(std::uint64_t code) {
    if (code == 0 || code > 0xFFFF) return {};
    return platform::Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(code)));
}

std::string PrintText(const Placeholder& placeholder, std::string text) {
    if (placeholder.precision.size() > 1) {
        const std::size_t limit = std::stoul(placeholder.precision.substr(1));
        text = std::string(platform::TruncateUtf8(text, limit));
    }
    const std::size_t width = placeholder.width.empty() ? 0 : std::stoul(placeholder.width);
    // Width counts bytes of the UTF-8 text, so a text with multi-byte characters gets less
    // padding; "%-5s" of "ab" gives "ab   ".
    if (text.size() < width) {
        const std::string padding(width - text.size(), ' ');
        text = placeholder.flags.find('-') != std::string::npos ? text + padding : padding + text;
    }
    return text;
}

std::string Render(const Placeholder& placeholder, const MessageArgument& argument) {
    const auto& value = argument.Value();
    switch (placeholder.conversion) {
        case 's':
        case 'S':
            return PrintText(placeholder, DecimalText(value));
        case 'c': {
            if (const auto* text = std::get_if<std::string>(&value)) return PrintText(placeholder, *text);
            return PrintText(placeholder,
                             CharacterText(std::holds_alternative<std::int64_t>(value)
                                               ? static_cast<std::uint64_t>(std::get<std::int64_t>(value))
                                               : std::get<std::uint64_t>(value)));
        }
        default:
            // A text given to a number placeholder ignores flags, width and precision.
            if (const auto* text = std::get_if<std::string>(&value)) return *text;
            if (const auto* number = std::get_if<std::int64_t>(&value)) {
                return PrintNumber(placeholder, *number);
            }
            return PrintNumber(placeholder, std::get<std::uint64_t>(value));
    }
}

}  // namespace

std::string FormatMessageText(std::string_view format, std::span<const MessageArgument> arguments) {
    std::string out;
    out.reserve(format.size());
    std::size_t next = 0;
    for (std::size_t position = 0; position < format.size();) {
        const char character = format[position];
        if (character != '%') {
            out += character;
            ++position;
            continue;
        }
        // "%%" becomes one "%" and takes no argument.
        if (position + 1 < format.size() && format[position + 1] == '%') {
            out += '%';
            position += 2;
            continue;
        }
        Placeholder placeholder;
        if (!ParsePlaceholder(format.substr(position), placeholder)) {
            // An unparsed "%", including one at the very end, is copied, and scanning resumes at
            // the next character.
            out += character;
            ++position;
            continue;
        }
        // The placeholder is consumed even with no argument left, so it vanishes from the output:
        // FormatText("%s of %I64u", "a") gives "a of ".
        if (next < arguments.size()) out += Render(placeholder, arguments[next++]);
        position += placeholder.length;
    }
    return out;
}

}  // namespace korvane::ui
