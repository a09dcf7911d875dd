#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "verdict/format_checks.h"

namespace korvane::verdict {
namespace {

// The end of a file holds the offset of its last cross-reference table.
constexpr std::size_t kTailSearched = 64 * 1024;
// What a chain of incremental updates is followed through at most.
constexpr int kMostSections = 256;

// Walks the file's text a byte at a time (the reader keeps a window of it).
class Cursor {
public:
    Cursor(FileReader& file, std::uint64_t position) : file_(file), position_(position) {}

    std::uint64_t Position() const { return position_; }
    // The byte here, or -1 past the end.
    int Peek() {
        std::array<std::uint8_t, 1> byte{};
        return file_.ReadExactly(position_, byte) ? byte[0] : -1;
    }
    void SkipSpace() {
        for (int c = Peek(); c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f' || c == 0;
             c = Peek()) {
            ++position_;
        }
    }
    // A run of digits after any white space.
    std::optional<std::uint64_t> Number() {
        SkipSpace();
        std::uint64_t value = 0;
        int digits = 0;
        for (int c = Peek(); c >= '0' && c <= '9' && digits < 19; c = Peek(), ++digits) {
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
            ++position_;
        }
        return digits != 0 ? std::optional(value) : std::nullopt;
    }
    // True, moving past it, when the word follows any white space.
    bool Word(std::string_view word) {
        SkipSpace();
        std::vector<std::uint8_t> bytes(word.size());
        if (!file_.ReadExactly(position_, bytes) ||
            !std::equal(word.begin(), word.end(), bytes.begin())) {
            return false;
        }
        position_ += word.size();
        return true;
    }

private:
    FileReader& file_;
    std::uint64_t position_;
};

// The last "startxref" of the file's end, and the offset after it.
std::optional<std::uint64_t> LastTableOffset(FileReader& file) {
    const std::uint64_t tail = std::min<std::uint64_t>(file.Size(), kTailSearched);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(tail));
    if (!file.ReadExactly(file.Size() - tail, bytes)) return std::nullopt;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::size_t found = text.rfind("startxref");
    if (found == std::string_view::npos) return std::nullopt;
    Cursor cursor(file, file.Size() - tail + found + 9);
    return cursor.Number();
}

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// True when "number generation obj" begins at offset, on its first digit:
// an offset a byte off is the mark of a file whose parts moved.
bool ObjectBeginsAt(FileReader& file, std::uint64_t offset, std::uint64_t number,
                    std::uint64_t generation) {
    Cursor cursor(file, offset);
    return IsDigit(cursor.Peek()) && cursor.Number() == number &&
           cursor.Number() == generation && cursor.Word("obj");
}

// The /Prev of the trailer at the cursor: the table this one updates.
std::optional<std::uint64_t> PreviousTable(FileReader& file, std::uint64_t trailer) {
    constexpr std::size_t kTrailerRead = 4096;
    std::vector<std::uint8_t> bytes(kTrailerRead);
    bytes.resize(file.ReadAt(trailer, bytes));
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    text = text.substr(0, text.find("startxref"));
    const std::size_t prev = text.find("/Prev");
    if (prev == std::string_view::npos) return std::nullopt;
    Cursor cursor(file, trailer + prev + 5);
    return cursor.Number();
}

// Checks the classic table at the cursor (past "xref"); the offset of the
// table it updates, 0 for none, or nothing when an entry misses its object.
std::optional<std::uint64_t> CheckTable(FileReader& file, Cursor& cursor) {
    for (;;) {
        if (cursor.Word("trailer")) return PreviousTable(file, cursor.Position()).value_or(0);
        const std::optional<std::uint64_t> first = cursor.Number();
        const std::optional<std::uint64_t> count = cursor.Number();
        if (!first || !count || *count > file.Size() / 18) return std::nullopt;
        for (std::uint64_t index = 0; index < *count; ++index) {
            const std::optional<std::uint64_t> offset = cursor.Number();
            const std::optional<std::uint64_t> generation = cursor.Number();
            cursor.SkipSpace();
            const int kind = cursor.Peek();
            if (!offset || !generation || (kind != 'n' && kind != 'f')) return std::nullopt;
            cursor.Word(kind == 'n' ? "n" : "f");
            if (kind == 'n' && *offset != 0 &&
                !ObjectBeginsAt(file, *offset, *first + index, *generation)) {
                return std::nullopt;
            }
        }
    }
}

}  // namespace

Verdict CheckPdf(FileReader& file) {
    std::optional<std::uint64_t> table = LastTableOffset(file);
    if (!table) return Verdict::kDamaged;
    std::set<std::uint64_t> seen;
    while (*table != 0 && seen.size() < kMostSections && seen.insert(*table).second) {
        Cursor cursor(file, *table);
        if (cursor.Peek() != 'x' || !cursor.Word("xref")) {
            // A cross-reference stream, whose packed entries are not read:
            // it is at least an object where the file says.
            Cursor object(file, *table);
            const bool isObject = IsDigit(object.Peek()) && object.Number() && object.Number() &&
                                  object.Word("obj");
            return isObject ? Verdict::kUnknown : Verdict::kDamaged;
        }
        table = CheckTable(file, cursor);
        if (!table) return Verdict::kDamaged;
    }
    return Verdict::kIntact;
}

}  // namespace korvane::verdict
