// korvane-document-text against documents made to hurt it: it must answer,
// within its time, without crashing, whatever the archive holds.
#include <gtest/gtest.h>

#include "preview/converter_run.h"
#include "support/fixtures.h"

namespace korvane::preview {
namespace {

// Sixty seconds leaves room for the heavy cases while still bounding a converter that hangs.
Deadline Soon() { return std::chrono::steady_clock::now() + std::chrono::seconds(60); }

// A zip archive of the given parts, written by Python's zipfile.
std::string Zip(const test::TemporaryFolder& folder, const std::string& name,
                const std::string& partsAsPython) {
    const std::string path = folder.Join(name);
    std::string output;
    // The Python list literal is spliced into the loop header, so each (part, text) pair becomes a
    // deflated member. Expressions such as ' ' * N are evaluated by Python, which keeps huge parts
    // out of this source.
    EXPECT_EQ(RunConverter({"python3", "-c",
                            "import sys, zipfile\n"
                            "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                            "    for part, text in " +
                                partsAsPython +
                                ":\n"
                                "        z.writestr(part, text)\n",
                            path},
                           Soon(), output),
              platform::kSuccess)
        << output;
    return path;
}

std::string Read(const std::string& mode, const std::string& path, platform::Status& status) {
    std::string output;
    // The converter takes a mode naming the document kind, then the path. Its status comes back
    // through the reference and its text as the result.
    status = RunConverter({KORVANE_DOCUMENT_TEXT_PATH, mode, path}, Soon(), output);
    return output;
}

TEST(DocumentText, ADocumentNestedAMillionLevelsDeepIsReadWithoutRecursion) {
    test::TemporaryFolder folder;
    // One w:t sits under a million nested w:r elements; a reader that recursed once per element
    // would need a million stack frames.
    const std::string path =
        Zip(folder, "deep.docx",
            "[('word/document.xml', '<w:document xmlns:w=\"w\"><w:body><w:p>' + '<w:r>' * 1000000 +"
            " '<w:t>bottom</w:t>' + '</w:r>' * 1000000 + '</w:p></w:body></w:document>')]");
    platform::Status status;
    EXPECT_EQ(Read("word", path, status), "bottom\n");
    EXPECT_EQ(status, platform::kSuccess);
}

TEST(DocumentText, RepeatedCellsAndRowsCountButAreNotAllMade) {
    test::TemporaryFolder folder;
    // A sheet claiming a million rows of 16,384 copies of a cell.
    const std::string path = Zip(
        folder, "huge.ods",
        "[('content.xml', '<office:document-content xmlns:office=\"o\" xmlns:table=\"t\""
        " xmlns:text=\"x\"><office:body><office:spreadsheet><table:table>"
        "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell/></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"1048576\">"
        "<table:table-cell table:number-columns-repeated=\"3\"/>"
        "<table:table-cell table:number-columns-repeated=\"16384\"><text:p>x</text:p>"
        "</table:table-cell></table:table-row></table:table></office:spreadsheet></office:body>"
        "</office:document-content>')]");
    platform::Status status;
    // The used range starts after the two empty rows and the three empty columns, so the
    // ten-by-ten block is all x. The repeats must be counted to place it, yet only ten rows come
    // out.
    const std::string row = "x\tx\tx\tx\tx\tx\tx\tx\tx\tx\n";
    std::string expected;
    for (int count = 0; count < 10; ++count) expected += row;
    EXPECT_EQ(Read("sheet", path, status), expected);
    EXPECT_EQ(status, platform::kSuccess);
}

TEST(DocumentText, APartTooLargeToHoldOrNoDocumentAtAllFails) {
    test::TemporaryFolder folder;
    // 80 MiB of spaces compresses to a small archive but expands to far more than the reader will
    // hold.
    const std::string bomb =
        Zip(folder, "bomb.docx", "[('word/document.xml', ' ' * (80 * 1024 * 1024))]");
    const std::string empty = Zip(folder, "empty.pptx", "[('other.txt', 'nothing')]");
    // Only a zip local-header signature and two zero bytes, so the archive is cut short.
    test::WriteWholeFile(folder.Join("cut.xlsx"), {'P', 'K', 3, 4, 0, 0});
    struct Case {
        std::string mode;
        std::string path;
    };
    // Every case must give kErrorInvalidParameter: an oversized part, an archive without the
    // expected document part, a truncated archive, and a path that does not exist.
    const Case cases[] = {{"word", bomb},
                          {"slides", empty},
                          {"sheet", folder.Join("cut.xlsx")},
                          {"word", folder.Join("missing.docx")}};
    for (const Case& c : cases) {
        platform::Status status;
        Read(c.mode, c.path, status);
        EXPECT_EQ(status, platform::kErrorInvalidParameter) << c.path;
    }
}

}  // namespace
}  // namespace korvane::preview
