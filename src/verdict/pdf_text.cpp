/*
 * Reads PDF text byte by byte through FileReader. PdfCursor keeps its own position, and Number and
 * Word call SkipSpace first, so any token may follow white space. ObjectBeginsAt combines these
 * calls to test for an object header at an exact offset.
 */
#include "verdict/pdf_text.h"

#include <algorithm>
#include <array>
#include <vector>

namespace korvane::verdict {

int PdfCursor::Peek() {
    std::array<std::uint8_t, 1> byte{};
    return file_.ReadExactly(position_, byte) ? byte[0] : -1;
}

void PdfCursor::SkipSpace() {
    // NUL is skipped as white space along with the usual separators.
    for (int c = Peek(); c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f' || c == 0;
         c = Peek()) {
        ++position_;
    }
}

std::optional<std::uint64_t> PdfCursor::Number() {
    SkipSpace();
    std::uint64_t value = 0;
    int digits = 0;
    // At most 19 digits are read, so the value cannot overflow 64 bits. Any further digits are
    // left for the next call.
    for (int c = Peek(); IsDigit(c) && digits < 19; c = Peek(), ++digits) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        ++position_;
    }
    return digits != 0 ? std::optional(value) : std::nullopt;
}

bool PdfCursor::Word(std::string_view word) {
    SkipSpace();
    std::vector<std::uint8_t> bytes(word.size());
    if (!file_.ReadExactly(position_, bytes) ||
        !std::equal(word.begin(), word.end(), bytes.begin())) {
        return false;
    }
    position_ += word.size();
    return true;
}

bool ObjectBeginsAt(FileReader& file, std::uint64_t offset, std::uint64_t number,
                    std::uint64_t generation) {
    PdfCursor cursor(file, offset);
    // Testing IsDigit first makes white space at the offset fail, so only an exact offset matches.
    return IsDigit(cursor.Peek()) && cursor.Number() == number &&
           cursor.Number() == generation && cursor.Word("obj");
}

}  // namespace korvane::verdict
