/*
 * Judges whether a PDF's cross-reference data still points at its objects. CheckPdf takes the
 * offset after the last "startxref" and then follows the chain of sections backward through each
 * /Prev. A section that begins with "xref" is read as a classic table by CheckTable; any other
 * section is handed to CheckXrefStream. Both return a PdfSection holding the verdict and the next
 * offset, where 0 ends the chain. The first verdict that is not intact ends the walk. A set of
 * visited offsets stops cycles, and kMostSections caps how long the chain can be.
 */
#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "verdict/format_checks.h"
#include "verdict/pdf_text.h"

namespace korvane::verdict {
namespace {

// The end of a file holds the offset of its last cross-reference table.
constexpr std::size_t kTailSearched = 64 * 1024;
// What a chain of incremental updates is followed through at most.
constexpr int kMostSections = 256;

// The last "startxref" of the file's end, and the offset after it.
std::optional<std::uint64_t> LastTableOffset(FileReader& file) {
    // For a file shorter than 64 KiB the whole file is searched, so Size() - tail never
    // underflows.
    const std::uint64_t tail = std::min<std::uint64_t>(file.Size(), kTailSearched);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(tail));
    // A tail that cannot be read gives nullopt, which CheckPdf reports as damaged.
    if (!file.ReadExactly(file.Size() - tail, bytes)) return std::nullopt;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // rfind picks the last occurrence, which belongs to the newest incremental update.
    const std::size_t found = text.rfind("startxref");
    if (found == std::string_view::npos) return std::nullopt;
    // 9 is the length of "startxref", so the cursor starts just past the word and Number skips the
    // line break. For example, with the tail at 1000 and the word found at 40, reading starts at
    // 1049.
    PdfCursor cursor(file, file.Size() - tail + found + 9);
    return cursor.Number();
}

// The /Prev of the trailer at the cursor: the table this one updates.
std::optional<std::uint64_t> PreviousTable(FileReader& file, std::uint64_t trailer) {
    constexpr std::size_t kTrailerRead = 4096;
    std::vector<std::uint8_t> bytes(kTrailerRead);
    // The buffer is cut to what ReadAt returned, so a trailer near the end of the file is read
    // only as far as the file goes.
    bytes.resize(file.ReadAt(trailer, bytes));
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Cutting at "startxref" keeps a /Prev from a later part of the file out of this trailer. When
    // the word is absent, substr(0, npos) keeps the whole read.
    text = text.substr(0, text.find("startxref"));
    const std::size_t prev = text.find("/Prev");
    if (prev == std::string_view::npos) return std::nullopt;
    // 5 skips "/Prev". A trailer without one gives nullopt, which the caller turns into 0, meaning
    // no earlier section.
    PdfCursor cursor(file, trailer + prev + 5);
    return cursor.Number();
}

// Checks the classic table at the cursor (past "xref").
PdfSection CheckTable(FileReader& file, PdfCursor& cursor) {
    constexpr PdfSection kDamaged{.verdict = Verdict::kDamaged};
    for (;;) {
        // Subsections repeat until the word "trailer" ends the table.
        if (cursor.Word("trailer")) return {.previous = PreviousTable(file, cursor.Position()).value_or(0)};
        const std::optional<std::uint64_t> first = cursor.Number();
        const std::optional<std::uint64_t> count = cursor.Number();
        // A count above the file size divided by 18 is rejected before the loop runs; for example,
        // a 1800-byte file allows at most 100 entries.
        if (!first || !count || *count > file.Size() / 18) return kDamaged;
        for (std::uint64_t index = 0; index < *count; ++index) {
            const std::optional<std::uint64_t> offset = cursor.Number();
            const std::optional<std::uint64_t> generation = cursor.Number();
            cursor.SkipSpace();
            const int kind = cursor.Peek();
            if (!offset || !generation || (kind != 'n' && kind != 'f')) return kDamaged;
            // This consumes the 'n' or 'f' that Peek only looked at.
            cursor.Word(kind == 'n' ? "n" : "f");
            // Only in-use entries with a nonzero offset are checked. The object number is first
            // plus index, so the third entry of subsection "10 3" is object 12.
            if (kind == 'n' && *offset != 0 &&
                !ObjectBeginsAt(file, *offset, *first + index, *generation)) {
                return kDamaged;
            }
        }
    }
}

}  // namespace

Verdict CheckPdf(FileReader& file) {
    std::optional<std::uint64_t> offset = LastTableOffset(file);
    if (!offset) return Verdict::kDamaged;
    std::set<std::uint64_t> seen;
    // The walk starts at the newest section.
    PdfSection section{.previous = *offset};
    // The walk stops when there is no earlier section, when 256 offsets have been visited, or when
    // insert reports an offset already seen.
    while (section.previous != 0 && seen.size() < kMostSections &&
           seen.insert(section.previous).second) {
        PdfCursor cursor(file, section.previous);
        // Peek requires the 'x' at the exact offset, before any white space that Word would skip.
        // Anything else is tried as a stream object.
        if (cursor.Peek() == 'x' && cursor.Word("xref")) {
            section = CheckTable(file, cursor);
        } else {
            section = CheckXrefStream(file, section.previous);
        }
        // A damaged or unknown section decides the whole file.
        if (section.verdict != Verdict::kIntact) return section.verdict;
    }
    // Reached when the chain ended, hit the cap or looped without any section failing.
    return Verdict::kIntact;
}

}  // namespace korvane::verdict
