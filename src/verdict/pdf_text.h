#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "verdict/file_reader.h"
#include "verdict/file_verdict.h"

namespace korvane::verdict {

// Walks a PDF's text a byte at a time (the reader keeps a window of it).
class PdfCursor {
public:
    PdfCursor(FileReader& file, std::uint64_t position) : file_(file), position_(position) {}

    std::uint64_t Position() const { return position_; }
    // The byte here, or -1 past the end.
    int Peek();
    void SkipSpace();
    // A run of digits after any white space.
    std::optional<std::uint64_t> Number();
    // True, moving past it, when the word follows any white space.
    bool Word(std::string_view word);

private:
    FileReader& file_;
    std::uint64_t position_;
};

inline bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// True when "number generation obj" begins at offset, on its first digit:
// an offset a byte off is the mark of a file whose parts moved.
bool ObjectBeginsAt(FileReader& file, std::uint64_t offset, std::uint64_t number,
                    std::uint64_t generation);

// What one cross-reference section said: whether every object it places
// is where it says, and the offset of the section it updates (0: none).
struct PdfSection {
    Verdict verdict = Verdict::kIntact;
    std::uint64_t previous = 0;
};

// The cross-reference stream at offset (an object of /Type /XRef): its
// entries unpacked row by row and each object it places looked for.
// Unknown for a stream packed in a way not read here.
PdfSection CheckXrefStream(FileReader& file, std::uint64_t offset);

}  // namespace korvane::verdict
