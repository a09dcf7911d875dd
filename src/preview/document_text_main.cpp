// korvane-document-text MODE FILE: prints what the preview shows of an
// Office Open XML, OpenDocument or CSV file, as UTF-8 on standard output.
//   word    the document's text, paragraphs ending in line breaks
//   sheet   the top-left 10 x 10 used cells of the shown sheet, row by row
//           (a file that is no zip archive is read as CSV)
//   slides  the text frames of the first 20 slides, one line each
// Exit status 0 on success, 1 when the file could not be read, 2 for bad
// arguments. The program reads documents from the scanned media, which may
// be hostile: it runs apart from the program that shows them, which ends
// it when it overruns its time, and it limits its own memory.
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "preview/cell_grid.h"
#include "preview/document_format.h"
#include "preview/office_zip.h"
#include "preview/sheet_cells.h"
#include "preview/slide_texts.h"
#include "preview/word_text.h"

namespace {

using namespace korvane::preview;

constexpr rlim_t kMemoryLimit = 1024ull * 1024 * 1024;

// The sanitizers reserve terabytes of address space for their own
// bookkeeping: under them a limit on it would fail every allocation.
#if defined(__has_feature)
#define KORVANE_HAS_FEATURE(feature) __has_feature(feature)
#else
#define KORVANE_HAS_FEATURE(feature) 0
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || \
    KORVANE_HAS_FEATURE(address_sanitizer) || KORVANE_HAS_FEATURE(thread_sanitizer)
constexpr bool kLimitMemory = false;
#else
constexpr bool kLimitMemory = true;
#endif
constexpr std::streamsize kCsvLimit = 16 * 1024 * 1024;

bool CsvCells(const std::string& path, std::vector<Cell>& cells) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::string text(static_cast<std::size_t>(kCsvLimit), '\0');
    file.read(text.data(), kCsvLimit);
    text.resize(static_cast<std::size_t>(file.gcount()));
    cells = CellsOfCsv(text);
    return true;
}

bool Convert(std::string_view mode, const std::string& path, std::string& text) {
    if (mode == "sheet" && FormatOfFile(path) != DocumentFormat::kZip) {
        std::vector<Cell> cells;
        if (!CsvCells(path, cells)) return false;
        text = TopLeftCellsText(cells);
        return true;
    }
    OfficeZip document;
    if (!document.Open(path)) return false;
    if (mode == "word") return WordText(document, text);
    if (mode == "slides") return SlideTexts(document, text);
    std::vector<Cell> cells;
    if (!SheetCells(document, cells)) return false;
    text = TopLeftCellsText(cells);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: korvane-document-text word|sheet|slides FILE\n");
        return 2;
    }
    const std::string_view mode = argv[1];
    if (mode != "word" && mode != "sheet" && mode != "slides") {
        std::fprintf(stderr, "korvane-document-text: unknown mode %s\n", argv[1]);
        return 2;
    }
    if (kLimitMemory) {
        const rlimit memory{kMemoryLimit, kMemoryLimit};
        setrlimit(RLIMIT_AS, &memory);
    }
    std::string text;
    if (!Convert(mode, argv[2], text)) {
        std::fprintf(stderr, "korvane-document-text: cannot read %s\n", argv[2]);
        return 1;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
