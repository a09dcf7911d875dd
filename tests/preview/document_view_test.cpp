/*
 * Covers how MakeDocumentView picks a converter class from a file extension, and how each
 * converter runs its tool from ConverterTools. CZIP trims an archive listing, CPDF expects a
 * rendered picture, and CExcel turns xls2csv output into the top-left cell grid. The tools are
 * replaced by small shell scripts written by Script, so each test controls exactly what a
 * converter sees. Two helpers are checked as well: cutting text by character count, and turning a
 * path into a file address.
 */
#include "preview/document_view.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <typeinfo>

#include "preview/archive_view.h"
#include "preview/excel_view.h"
#include "preview/pdf_view.h"
#include "preview/presentation_view.h"
#include "preview/word_view.h"
#include "support/fixtures.h"

namespace korvane::preview {
namespace {

// Writes a sh script, makes it executable for its owner, and returns its path for use in a
// ConverterTools field.
std::string Script(const test::TemporaryFolder& folder, const std::string& name,
                   const std::string& body) {
    const std::string path = folder.Join(name);
    std::ofstream(path) << "#!/bin/sh\n" << body;
    ::chmod(path.c_str(), 0700);
    return path;
}

TEST(DocumentView, TheExtensionChoosesTheConverter) {
    const ConverterTools tools;
    struct Case {
        const char* extension;
        const std::type_info* converter;  // null: none
    };
    // Matching is by exact extension: "do" is a prefix of doc yet gets no converter. "msg" and
    // "vcf" go to CExcel, while "ods" and "wps" get none.
    const Case cases[] = {
        {"doc", &typeid(CWord)},  {"docx", &typeid(CWord)},  {"rtf", &typeid(CWord)},
        {"odt", &typeid(CWord)},  {"dotm", &typeid(CWord)},  {"ppt", &typeid(CPPT)},
        {"pptx", &typeid(CPPT)},  {"odp", &typeid(CPPT)},    {"ppsm", &typeid(CPPT)},
        {"xls", &typeid(CExcel)}, {"xlsx", &typeid(CExcel)}, {"csv", &typeid(CExcel)},
        {"vcf", &typeid(CExcel)}, {"msg", &typeid(CExcel)},  {"pdf", &typeid(CPDF)},
        {"zip", &typeid(CZIP)},   {"7z", &typeid(CZIP)},     {"iso", &typeid(CZIP)},
        {"gz", &typeid(CZIP)},    {"wps", nullptr},          {"ods", nullptr},
        {"txt", nullptr},         {"do", nullptr},           {"", nullptr},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<IDocumentView> view = MakeDocumentView(c.extension, tools);
        if (c.converter == nullptr) {
            EXPECT_EQ(view, nullptr) << c.extension;
        } else {
            ASSERT_NE(view, nullptr) << c.extension;
            // typeid on the dereferenced view yields the dynamic type, because IDocumentView is
            // polymorphic.
            EXPECT_EQ(typeid(*view), *c.converter) << c.extension;
        }
    }
}

TEST(DocumentView, TheArchiveListingStartsAtTheFirstLineOfDashes) {
    test::TemporaryFolder folder;
    ConverterTools tools;
    // The fake lister prints a header and then a table between dashed lines; only the text from
    // the first dashed line onward is kept.
    tools.sevenZip = Script(folder, "lister.sh",
                            "printf 'Listing archive: x\\n\\n   Name\\n------------------- -----\\n"
                            "a.txt\\n------------------- -----\\n'\n");
    std::string text;
    EXPECT_EQ(CZIP(tools).Convert(folder.Join("x.zip"), text), platform::kSuccess);
    EXPECT_EQ(text, "------------------- -----\na.txt\n------------------- -----\n");

    // With no dashed line in the output, the call fails and adds nothing to the text.
    tools.sevenZip = Script(folder, "unlisted.sh", "echo 'Cannot open the file as archive'\n");
    text.clear();
    EXPECT_EQ(CZIP(tools).Convert(folder.Join("x.zip"), text), platform::kErrorInvalidParameter);
    EXPECT_EQ(text, "");
}

TEST(DocumentView, APdfGivesThePictureTheRendererLeftOr87WithoutOne) {
    test::TemporaryFolder folder;
    ConverterTools tools;
    // The trailing slash matters because names are appended straight onto the work folder, as
    // tmp.jpg is.
    tools.workFolder = folder.Path() + "/work/";
    // The renderer's last argument is the prefix of the picture it writes.
    tools.pdftoppm =
        Script(folder, "renders.sh", "for last; do :; done; printf 'picture' >\"$last.jpg\"\n");
    std::string text;
    EXPECT_EQ(CPDF(tools).Convert(folder.Join("a.pdf"), text), platform::kSuccess);
    // The script appends .jpg to its last argument, so the converter must pass the work folder
    // plus "tmp" as that prefix.
    EXPECT_EQ(test::ReadWholeFile(PdfPicturePath(tools)),
              (std::vector<std::uint8_t>{'p', 'i', 'c', 't', 'u', 'r', 'e'}));
    EXPECT_EQ(PdfPicturePath(tools), tools.workFolder + "tmp.jpg");
    EXPECT_FALSE(std::ifstream(tools.workFolder + "pdf.jpg").is_open());

    // A renderer that exits with 0 but writes no picture still makes the conversion fail.
    tools.pdftoppm = Script(folder, "renders-nothing.sh", "exit 0\n");
    EXPECT_EQ(CPDF(tools).Convert(folder.Join("a.pdf"), text), platform::kErrorInvalidParameter);
}

TEST(DocumentView, ALegacyWorkbookShowsItsTopLeftCellsAndOtherCompoundFilesFail) {
    test::TemporaryFolder folder;
    // Only the compound document's signature matters for the choice of reader.
    const std::string compound = folder.Join("a.xls");
    test::WriteWholeFile(compound, {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 0, 0});
    ConverterTools tools;
    // The fake xls2csv prints a first sheet, then a form feed and a second sheet, which is
    // ignored.
    tools.xls2csv =
        Script(folder, "sheets.sh", "printf '\"\",\"\"\\n\"\",\"b\",\"c\"\\n\\f\"next\"\\n'\n");
    std::string text;
    EXPECT_EQ(CExcel(tools).Convert(compound, text), platform::kSuccess);
    // The row of empty quoted fields and the empty leading column fall outside the used range,
    // leaving only "b\tc".
    EXPECT_EQ(text, "b\tc\n");

    // Output with no sheets gives failure rather than empty text.
    tools.xls2csv = Script(folder, "no-sheets.sh", "exit 0\n");
    EXPECT_EQ(CExcel(tools).Convert(compound, text), platform::kErrorInvalidParameter);
}

TEST(DocumentView, WordTextsAreCutAtACharacterCount) {
    EXPECT_EQ(FirstCharacters("abc", 2), "ab");
    EXPECT_EQ(FirstCharacters("abc", 5), "abc");
    // "é" and "日" are one character each, however many bytes they take.
    EXPECT_EQ(FirstCharacters("\xC3\xA9\xE6\x97\xA5x", 2), "\xC3\xA9\xE6\x97\xA5");
    // Empty input stays empty for any count.
    EXPECT_EQ(FirstCharacters("", 2048), "");
}

TEST(DocumentView, TheOfficeProfileIsGivenAsAFileAddress) {
    // A space becomes %20 while slashes stay as they are.
    EXPECT_EQ(FileAddress("/home/a b/Korvane/profile"), "file:///home/a%20b/Korvane/profile");
    // %, # and each of the two UTF-8 bytes of é are percent-encoded separately, in upper-case hex.
    EXPECT_EQ(FileAddress("/x/%#\xC3\xA9"), "file:///x/%25%23%C3%A9");
}

}  // namespace
}  // namespace korvane::preview
