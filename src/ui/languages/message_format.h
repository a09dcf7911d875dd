#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace korvane::ui {

// One value handed to a message text: a text or a number. Numbers keep their
// sign so that "%d" of -1 and "%I64u" of a sector count both read right.
class MessageArgument {
public:
    MessageArgument(std::string_view text) : value_(std::string(text)) {}
    MessageArgument(const char* text) : value_(std::string(text)) {}
    MessageArgument(const std::string& text) : value_(text) {}
    MessageArgument(char character) : value_(std::string(1, character)) {}
    MessageArgument(int number) : value_(std::int64_t{number}) {}
    MessageArgument(long number) : value_(std::int64_t{number}) {}
    MessageArgument(long long number) : value_(std::int64_t{number}) {}
    MessageArgument(unsigned number) : value_(std::uint64_t{number}) {}
    MessageArgument(unsigned long number) : value_(std::uint64_t{number}) {}
    MessageArgument(unsigned long long number) : value_(std::uint64_t{number}) {}

    const std::variant<std::string, std::int64_t, std::uint64_t>& Value() const { return value_; }

private:
    std::variant<std::string, std::int64_t, std::uint64_t> value_;
};

// Fills a message text of a language file with the program's values. The
// placeholders are printf's (%s, %d, %u, %c, %x with flags, width and
// precision, and the size prefixes l, ll, h, z, I32 and I64, as in
// "%I64u"); "%%" is a percent sign. Each placeholder takes the next argument,
// and the text comes from a file a translator wrote, so the placeholders
// are checked against the arguments instead of trusted:
// - a placeholder with no argument left shows nothing (the text is shown
//   without the value);
// - arguments beyond the placeholders are not shown;
// - a number given to "%s" shows as its decimal digits, a text given to a
//   number placeholder shows as the text itself; "%c" of a number shows
//   that character;
// - an unknown conversion is copied as it stands.
std::string FormatMessageText(std::string_view format, std::span<const MessageArgument> arguments);

template <typename... Arguments>
std::string FormatText(std::string_view format, const Arguments&... arguments) {
    const std::array<MessageArgument, sizeof...(Arguments)> list{MessageArgument(arguments)...};
    return FormatMessageText(format, list);
}

}  // namespace korvane::ui
