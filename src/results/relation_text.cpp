/*
 * Writes and reads the text that maps each parent key to the item indexes found below it.
 * AppendRelationText emits one " | key - [i,j]" entry. ParseRelationText locates entries with
 * find, reads keys through ParseKey and list numbers through ParseIndex, and skips numberless
 * items. It stops at the first list that does not close.
 */
#include "results/relation_text.h"

#include <charconv>
#include <limits>

namespace korvane::results {
namespace {

constexpr std::string_view kEntryStart = " | ";
constexpr std::string_view kListStart = "- [";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits are read until the first non-digit. A value past the maximum saturates, so
// "18446744073709551616" reads as the largest key.
RelationKey ParseKey(std::string_view text, std::size_t position) {
    RelationKey key = 0;
    for (; position < text.size() && IsDigit(text[position]); ++position) {
        const unsigned digit = static_cast<unsigned>(text[position] - '0');
        // The check comes before the multiplication, so the key never wraps.
        if (key > (std::numeric_limits<RelationKey>::max() - digit) / 10) {
            return std::numeric_limits<RelationKey>::max();
        }
        key = key * 10 + digit;
    }
    return key;
}

// False when the text holds no digit where the number should be.
bool ParseIndex(std::string_view text, std::uint32_t& index) {
    std::size_t position = 0;
    while (position < text.size() && text[position] == ' ') ++position;
    bool negative = false;
    if (position < text.size() && (text[position] == '-' || text[position] == '+')) {
        negative = text[position] == '-';
        ++position;
    }
    if (position == text.size() || !IsDigit(text[position])) return false;
    // Magnitudes are capped at the int64 maximum before their low 32 bits are kept.
    constexpr std::uint64_t kLargest = std::numeric_limits<std::int64_t>::max();
    std::uint64_t magnitude = 0;
    for (; position < text.size() && IsDigit(text[position]); ++position) {
        const unsigned digit = static_cast<unsigned>(text[position] - '0');
        if (magnitude > (kLargest - digit) / 10) {
            magnitude = kLargest;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    // Negative numbers use two's complement: "-1" becomes 4294967295, the index the writer printed
    // as -1.
    index = static_cast<std::uint32_t>(negative ? ~magnitude + 1 : magnitude);
    return true;
}

}  // namespace

void AppendRelationText(std::string& text, RelationKey key,
                        const std::vector<std::uint32_t>& indexes) {
    // 24 bytes hold the 20 digits of any 64-bit key.
    char number[24];
    text.append(kEntryStart);
    text.append(number, std::to_chars(number, number + sizeof number, key).ptr);
    text.append(" ").append(kListStart);
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        if (i != 0) text.push_back(',');
        // Indexes of 2^31 or more are printed as negatives, such as 4294967295 as "-1".
        const auto value = static_cast<std::int32_t>(indexes[i]);
        text.append(number, std::to_chars(number, number + sizeof number, value).ptr);
    }
    text.push_back(']');
}

RelationMap ParseRelationText(std::string_view text, std::size_t maxIndexes) {
    RelationMap relations;
    std::size_t position = 0;
    std::size_t kept = 0;
    while (kept < maxIndexes) {
        const std::size_t entry = text.find(kEntryStart, position);
        if (entry == std::string_view::npos) break;
        const RelationKey key = ParseKey(text, entry + kEntryStart.size());
        // The list marker is searched from the entry start, so text between the key and "- [" is
        // ignored.
        const std::size_t list = text.find(kListStart, entry + kEntryStart.size());
        if (list == std::string_view::npos) break;

        std::vector<std::uint32_t> indexes;
        std::size_t numberStart = list + kListStart.size();
        std::size_t cursor = numberStart;
        bool closed = false;
        for (; cursor < text.size(); ++cursor) {
            const char c = text[cursor];
            // Any other character just becomes part of the current number's text.
            if (c != ',' && c != ']') continue;
            std::uint32_t index = 0;
            if (ParseIndex(text.substr(numberStart, cursor - numberStart), index)) {
                indexes.push_back(index);
                ++kept;
            }
            numberStart = cursor + 1;
            // Reaching maxIndexes ends the list unclosed, which also ends the outer loop.
            if (c == ']' || kept == maxIndexes) {
                closed = c == ']';
                break;
            }
        }
        // A list that kept no number leaves an earlier list for the same key in place.
        if (!indexes.empty()) relations[key] = std::move(indexes);
        if (!closed) break;
        // The next entry is searched after the "]".
        position = cursor + 1;
    }
    return relations;
}

}  // namespace korvane::results
