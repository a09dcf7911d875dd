/*
 * Checks a cross-reference stream object. CheckXrefStream confirms the "N G obj" header and reads
 * the dictionary up to the word "stream". ValueOf finds its keys by text search, and layouts this
 * code does not read are answered with kUnknown. The stream's bytes, inflated or raw, are fed in
 * pieces to EntryWalk. EntryWalk assembles rows, undoes PNG predictors against the previous row,
 * numbers entries through the /Index ranges and checks each type-1 entry with ObjectBeginsAt. A
 * missing object or data that ends early gives kDamaged; otherwise the result carries the /Prev
 * offset.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <span>
#include <vector>

#include "verdict/inflate_range.h"
#include "verdict/pdf_text.h"

namespace korvane::verdict {
namespace {

// The dictionary and the word "stream" must appear within this many bytes after "obj", or the
// section counts as damaged.
constexpr std::size_t kDictionaryRead = 4096;
// Only entries of this type are checked against the file.
constexpr std::uint8_t kPlacedEntry = 1;

constexpr PdfSection kUnknown{.verdict = Verdict::kUnknown};
constexpr PdfSection kDamaged{.verdict = Verdict::kDamaged};

// The value of a key of the dictionary: the numbers after it ("/W [1 2 1]",
// "/Size 14"); indirect when they name an object ("/Length 12 0 R").
struct Value {
    // found is true even when no number follows, as with "/Filter /FlateDecode".
    bool found = false;
    bool indirect = false;
    std::vector<std::uint64_t> numbers;
};

// The first match whose next character is not a letter or digit is used. White space and '[' are
// skipped between digit runs, so "/Index [0 5 10 3]" gives {0, 5, 10, 3}. Any other character,
// such as ']', ends the list.
Value ValueOf(std::string_view dictionary, std::string_view key) {
    for (std::size_t at = dictionary.find(key); at != std::string_view::npos;
         at = dictionary.find(key, at + 1)) {
        std::size_t position = at + key.size();
        // "/W" is not "/Width".
        if (position < dictionary.size() && std::isalnum(static_cast<unsigned char>(dictionary[position]))) {
            continue;
        }
        Value value{.found = true};
        const auto skipSpace = [&] {
            while (position < dictionary.size() &&
                   (std::isspace(static_cast<unsigned char>(dictionary[position])) != 0 ||
                    dictionary[position] == '[')) {
                ++position;
            }
        };
        for (skipSpace(); position < dictionary.size() && IsDigit(dictionary[position]); skipSpace()) {
            std::uint64_t number = 0;
            for (; position < dictionary.size() && IsDigit(dictionary[position]); ++position) {
                number = number * 10 + static_cast<std::uint64_t>(dictionary[position] - '0');
            }
            value.numbers.push_back(number);
        }
        // For "/Length 12 0 R" the numbers are {12, 0} and indirect is true.
        value.indirect = position < dictionary.size() && dictionary[position] == 'R';
        return value;
    }
    // An absent key gives found false and no numbers.
    return {};
}

std::uint64_t NumberOf(std::string_view dictionary, std::string_view key, std::uint64_t absent) {
    const Value value = ValueOf(dictionary, key);
    // Only the first number is used. The default applies both when the key is absent and when no
    // number follows it.
    return value.numbers.empty() ? absent : value.numbers.front();
}

// Undoes the PNG filter of one row of one-byte samples against the row
// before it; false for a filter that does not exist.
bool Unfilter(std::vector<std::uint8_t>& row, const std::vector<std::uint8_t>& above) {
    // row[0] is the filter type and the samples start at index 1, so above[0] is never used.
    const std::uint8_t filter = row[0];
    for (std::size_t i = 1; i < row.size(); ++i) {
        // The byte before the row's first sample counts as 0. Because the loop runs forward, row[i
        // - 1] is already unfiltered when it is used.
        const int left = i > 1 ? row[i - 1] : 0;
        const int up = above[i];
        const int upLeft = i > 1 ? above[i - 1] : 0;
        int predicted = 0;
        switch (filter) {
            case 0:
                break;
            case 1:
                predicted = left;
                break;
            case 2:
                predicted = up;
                break;
            case 3:
                // Integer division rounds the average down.
                predicted = (left + up) / 2;
                break;
            case 4: {
                const int estimate = left + up - upLeft;
                const int toLeft = std::abs(estimate - left);
                const int toUp = std::abs(estimate - up);
                const int toUpLeft = std::abs(estimate - upLeft);
                // Ties go to left first, then to up.
                predicted = toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? up : upLeft;
                break;
            }
            default:
                return false;
        }
        // The cast wraps modulo 256; for example, 250 + 10 stores 4.
        row[i] = static_cast<std::uint8_t>(row[i] + predicted);
    }
    return true;
}

// Reads the stream's rows one at a time and looks for the object each
// entry places.
class EntryWalk {
public:
    EntryWalk(FileReader& file, std::array<std::uint64_t, 3> widths, bool filtered,
              std::vector<std::uint64_t> index)
        : file_(file), widths_(widths), index_(std::move(index)) {
        // With /W [1 2 1] an entry has 4 bytes, and a predictor adds a filter byte in front,
        // giving 5-byte rows.
        const std::size_t entryBytes = static_cast<std::size_t>(widths[0] + widths[1] + widths[2]);
        row_.resize(entryBytes + (filtered ? 1 : 0));
        // The row before the first one is all zeros.
        above_.assign(row_.size(), 0);
        filtered_ = filtered;
        // Each count in the /Index pairs is summed; [0 5 10 3] gives 8 entries.
        for (std::size_t i = 0; i + 1 < index_.size(); i += 2) remaining_ += index_[i + 1];
    }

    bool Done() const { return remaining_ == 0; }
    // Takes unpacked bytes; false once an entry misses its object.
    bool Take(std::span<const std::uint8_t> bytes) {
        for (const std::uint8_t byte : bytes) {
            // Bytes after the last entry are ignored.
            if (Done()) return true;
            row_[filled_++] = byte;
            if (filled_ == row_.size() && !TakeRow()) return false;
        }
        return true;
    }

private:
    // Reads big-endian bytes, so 0x01 0x2C gives 300. A width of 0 gives 0.
    std::uint64_t Field(std::size_t& at, std::uint64_t width) {
        std::uint64_t value = 0;
        for (std::uint64_t i = 0; i < width; ++i) value = (value << 8) | row_[at++];
        return value;
    }

    bool TakeRow() {
        filled_ = 0;
        if (filtered_ && !Unfilter(row_, above_)) return false;
        // The decoded row is saved so the next row predicts from decoded values.
        above_ = row_;
        std::size_t at = filtered_ ? 1 : 0;
        // A type width of 0 makes every entry type 1.
        const std::uint64_t type = widths_[0] == 0 ? kPlacedEntry : Field(at, widths_[0]);
        const std::uint64_t offset = Field(at, widths_[1]);
        const std::uint64_t generation = Field(at, widths_[2]);
        // The object numbers run through the /Index ranges in turn.
        while (rangeDone_ == index_[range_ + 1]) {
            range_ += 2;
            rangeDone_ = 0;
        }
        // With /Index [0 5 10 3], the sixth row is object 10.
        const std::uint64_t number = index_[range_] + rangeDone_++;
        --remaining_;
        // Free entries place nothing; those of objects inside an object
        // stream are placed by the object stream's own entry.
        return type != kPlacedEntry || ObjectBeginsAt(file_, offset, number, generation);
    }

    FileReader& file_;
    std::array<std::uint64_t, 3> widths_;
    std::vector<std::uint64_t> index_;
    std::vector<std::uint8_t> row_;
    std::vector<std::uint8_t> above_;
    bool filtered_ = false;
    // How many bytes of the current row have arrived.
    std::size_t filled_ = 0;
    std::uint64_t remaining_ = 0;
    // The index in index_ of the current range's first object number.
    std::size_t range_ = 0;
    // How many objects of the current range are already numbered.
    std::uint64_t rangeDone_ = 0;
};

}  // namespace

PdfSection CheckXrefStream(FileReader& file, std::uint64_t offset) {
    PdfCursor cursor(file, offset);
    // IsDigit makes the header start exactly at the offset.
    if (!IsDigit(cursor.Peek()) || !cursor.Number() || !cursor.Number() || !cursor.Word("obj")) {
        return kDamaged;
    }
    std::vector<std::uint8_t> bytes(kDictionaryRead);
    // Near the end of the file, fewer than 4096 bytes may come back.
    bytes.resize(file.ReadAt(cursor.Position(), bytes));
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::size_t streamWord = text.find("stream");
    if (streamWord == std::string_view::npos) return kDamaged;
    // The dictionary is everything before the first "stream".
    const std::string_view dictionary = text.substr(0, streamWord);
    if (dictionary.find("/XRef") == std::string_view::npos) return kDamaged;

    const Value widths = ValueOf(dictionary, "/W");
    const Value length = ValueOf(dictionary, "/Length");
    const std::uint64_t size = NumberOf(dictionary, "/Size", 0);
    std::vector<std::uint64_t> index = ValueOf(dictionary, "/Index").numbers;
    // Without /Index, there is one range of /Size objects starting at 0.
    if (index.empty()) index = {0, size};
    const std::uint64_t predictor = NumberOf(dictionary, "/Predictor", 1);
    // Predictor 1 means no prediction; 10 and above are PNG row filters.
    const bool filtered = predictor >= 10;
    const bool flate = dictionary.find("/FlateDecode") != std::string_view::npos;
    // Indirect lengths, odd /Index lists, other predictors, filters other than Flate, and fields
    // wider than the 64 bits Field can hold are all left unknown.
    if (widths.numbers.size() != 3 || length.numbers.empty() || length.indirect ||
        index.size() % 2 != 0 || (predictor != 1 && !filtered) ||
        (ValueOf(dictionary, "/Filter").found && !flate) ||
        std::ranges::any_of(widths.numbers, [](std::uint64_t width) { return width > 8; })) {
        return kUnknown;
    }
    const std::array<std::uint64_t, 3> fieldWidths = {widths.numbers[0], widths.numbers[1],
                                                      widths.numbers[2]};
    // Each predicted row must be exactly one entry wide; /Columns defaults to 1.
    if (filtered && NumberOf(dictionary, "/Columns", 1) !=
                        fieldWidths[0] + fieldWidths[1] + fieldWidths[2]) {
        return kUnknown;
    }
    // The data starts after the end of line that follows "stream".
    std::uint64_t data = cursor.Position() + streamWord + 6;
    // The data starts right after the word when neither CRLF nor LF follows it.
    if (text.substr(streamWord + 6, 2) == "\r\n") {
        data += 2;
    } else if (text.substr(streamWord + 6, 1) == "\n") {
        data += 1;
    }
    EntryWalk walk(file, fieldWidths, filtered, std::move(index));
    bool placed = true;
    if (flate) {
        // 15 window bits expect a zlib header. The callback stops inflation after the first
        // missing object or once every entry has been read.
        InflateRange(file, data, length.numbers.front(), 15,
                     [&walk, &placed](std::span<const std::uint8_t> piece) {
                         placed = walk.Take(piece);
                         return placed && !walk.Done();
                     });
        // A stream that runs out before all entries counts as damaged.
        placed = placed && walk.Done();
    } else {
        const bool whole = file.Stream(data, length.numbers.front(),
                                       [&walk, &placed](std::span<const std::uint8_t> piece) {
                                           // After the first miss, the short-circuit means Take is
                                           // not called again.
                                           placed = placed && walk.Take(piece);
                                       });
        // A read that does not cover the whole length counts as damaged.
        placed = whole && placed && walk.Done();
    }
    if (!placed) return kDamaged;
    // The result is 0 when there is no /Prev, which ends the chain.
    return {.previous = NumberOf(dictionary, "/Prev", 0)};
}

}  // namespace korvane::verdict
