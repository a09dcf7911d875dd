/*
 * Tests PreviewSession over the scanned image that ScannedPreviewImage::Get returns, previewing
 * found items through PreviewToTheEnd and checking what is shown. Documents show converter text,
 * archives a listing, and PDFs their first page as a JPEG. Pictures, sound and video become
 * owner-only files in the preview folder, folders a message, and other files a character dump.
 * Further tests cover stopping partway through an extraction, a converter killed at its time
 * limit, and what Discard and the next preview remove. Every test uses the same preview folder, so
 * the files a preview leaves can be seen by later checks.
 */
#include "app/preview_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "preview/character_dump.h"
#include "preview_test_support.h"
#include "support/fixtures.h"

namespace korvane::app::test {
namespace {

using Kind = PreviewShown::Kind;

// The number is passed twice, so a format may use it in two places. For example, Lines("Slide
// %d\nBody %d\n", 1, 2) gives "Slide 1\nBody 1\nSlide 2\nBody 2\n". Each line is cut to 199
// characters.
std::string Lines(const std::string& format, int first, int last) {
    std::string text;
    for (int number = first; number <= last; ++number) {
        char line[200];
        std::snprintf(line, sizeof line, format.c_str(), number, number);
        text += line;
    }
    return text;
}

// Splitting on whitespace makes differences in spacing or line breaks vanish from the comparison.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream words(text);
    return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
}

// Rows of tab-separated cells such as "r1c1\tr1c2", each row ending in a newline, as spreadsheet
// previews show them.
std::string CellsText(int rows, int columns) {
    std::string text;
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column)
            text += (column > 1 ? "\t" : "") +
                    ("r" + std::to_string(row) + "c" + std::to_string(column));
        text += "\n";
    }
    return text;
}

// Names are sorted, so two listings of the same folder compare equal whatever order the directory
// yields.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Width and height of a JPEG picture, from its first start-of-frame marker.
std::pair<int, int> JpegSize(const std::string& path) {
    const std::vector<std::uint8_t> bytes = korvane::test::ReadWholeFile(path);
    // The walk starts after the two-byte start marker. Each segment is 0xFF, a marker byte and a
    // big-endian length that counts itself but not the two marker bytes, so the next segment
    // begins at at + 2 + length. A byte other than 0xFF ends the walk.
    for (std::size_t at = 2; at + 9 < bytes.size();) {
        if (bytes[at] != 0xFF) break;
        const std::uint8_t marker = bytes[at + 1];
        const std::size_t length = bytes[at + 2] << 8 | bytes[at + 3];
        // Markers 0xC0 to 0xC3 are start-of-frame: the height sits at +5..+6 and the width at
        // +7..+8, and they are returned as (width, height).
        if (marker >= 0xC0 && marker <= 0xC3)
            return {bytes[at + 7] << 8 | bytes[at + 8], bytes[at + 5] << 8 | bytes[at + 6]};
        at += 2 + length;
    }
    return {0, 0};
}

// The character dump of at most count bytes, which is the preview a failed conversion falls back
// to.
std::string DumpOfFirstBytes(const std::string& path, std::size_t count) {
    std::vector<std::uint8_t> bytes = korvane::test::ReadWholeFile(path);
    bytes.resize(std::min(bytes.size(), count));
    return preview::CharacterDump(bytes);
}

TEST(PreviewSession, DocumentsShowTheirTextsWithinTheLimits) {
    ScannedPreviewImage& image = ScannedPreviewImage::Get();
    // What is shown counts here, not how fast: a loaded machine may take
    // longer to start LibreOffice than a user would wait.
    preview::ConverterTools tools = ScannedPreviewImage::Tools();
    tools.timeLimit = std::chrono::minutes(2);
    PreviewSession session(image.View(), nullptr, tools);
    const std::string longText =
        Lines("Line %03d of the long document that the preview cuts short.\n", 1, 250);
    const std::string slides = Lines("Slide %d\nBody %d\n", 1, 20);
    const std::string report = "Korvane preview report\nThe lost letter was found again.\n";
    struct Case {
        std::string name;
        std::string text;
        // catdoc starts each RTF paragraph after the first with a space:
        // only the words are compared.
        bool wordsOnly = false;
    };
    const Case cases[] = {
        {"lost-long.docx", longText.substr(0, 2048)},
        {"lost-cells.xlsx", CellsText(10, 10)},
        {"lost-cells.xls", CellsText(10, 10)},
        {"lost-table.csv", "kind\tcount\nphotos\t24\ndocuments\t12\n"},
        {"lost-slides.pptx", slides},
        {"lost-slides.odp", slides},
        {"lost-slides.ppt", slides},
        {"lost-report.doc", report},
        {"lost-letter.rtf", report, true},
        {"lost-letter.odt", report},
    };
    for (const Case& c : cases) {
        // Every document here previews to text without being cancelled.
        const PreviewOutcome outcome = PreviewToTheEnd(session, image.Item(c.name)).outcome;
        EXPECT_FALSE(outcome.cancelled);
        EXPECT_EQ(outcome.shown.kind, Kind::kText) << c.name;
        if (c.wordsOnly) {
            EXPECT_EQ(Words(outcome.shown.text), Words(c.text)) << c.name;
        } else {
            EXPECT_EQ(outcome.shown.text, c.text) << c.name;
        }
    }
}

TEST(PreviewSession, AnArchiveShowsItsListingFromTheLineOfDashes) {
    ScannedPreviewImage& image = ScannedPreviewImage::Get();
    PreviewSession session(image.View(), nullptr, ScannedPreviewImage::Tools());
    const PreviewShown shown =
        PreviewToTheEnd(session, image.Item("lost-archive.zip")).outcome.shown;
    ASSERT_EQ(shown.kind, Kind::kText);
    // The text starts at the line of dashes, so any header lines above it are dropped; the entries
    // and the "3 files" summary follow.
    EXPECT_TRUE(shown.text.starts_with("------------------- ")) << shown.text;
    for (const char* entry : {"report.doc\n", "table.csv\n", "page.pdf\n", "3 files"})
        EXPECT_NE(shown.text.find(entry), std::string::npos) << entry;
}

TEST(PreviewSession, APdfShowsItsFirstPageAsAPictureAndABrokenOneItsBytes) {
    ScannedPreviewImage& image = ScannedPreviewImage::Get();
    PreviewSession session(image.View(), nullptr, ScannedPreviewImage::Tools());
    // 360 points × 96/72 is 480 pixels wide, and 216 points × 96/72 is 288 pixels high.
    const PreviewShown page = PreviewToTheEnd(session, image.Item("lost-page.pdf")).outcome.shown;
    ASSERT_EQ(page.kind, Kind::kPicture);
    EXPECT_EQ(page.path, ScannedPreviewImage::PreviewFolder() + "tmp.jpg");
    // A page of 360 x 216 points at 96 dots per inch.
    EXPECT_EQ(JpegSize(page.path), std::make_pair(480, 288));

    const PreviewShown broken =
        PreviewToTheEnd(session, image.Item("lost-broken.pdf")).outcome.shown;
    ASSERT_EQ(broken.kind, Kind::kText);
    // A file named .pdf that does not render falls back to showing its bytes as text.
    EXPECT_EQ(broken.text, "This is no PDF at all, only its name says so.\n\n");
}

TEST(PreviewSession, PicturesSoundVideoAndOtherFilesShowAsTheirCategorySays) {
    ScannedPreviewImage& image = ScannedPreviewImage::Get();
    PreviewSession session(image.View(), nullptr, ScannedPreviewImage::Tools());
    const std::string folder = ScannedPreviewImage::PreviewFolder();
    struct Case {
        std::string name;
        Kind kind;
        std::string pathOrText;
        std::uint64_t size;  // of the file shown or played
    };
    const Case cases[] = {
        {"lost-photo.jpg", Kind::kPicture, folder + "tmp.jpg", 438},
        {"lost-tone.wav", Kind::kAudio, folder + "tmp.avi", 8044},
        {"lost-clip.avi", Kind::kVideo, folder + "tmp.avi", 12842},
        // In no list of the preview: dumped from memory, zero bytes as dots.
        {"lost-zeros.log", Kind::kText, "log line.with.zeros\n\xC3\xA9t\xC3\xA9\n\n", 0},
        {"lost-works.wps", Kind::kText, "Works 4 document\n\n", 0},
    };
    // Text previews compare only the text. Other kinds check the file path, its exact size and its
    // owner-only permissions.
    for (const Case& c : cases) {
        const PreviewShown shown = PreviewToTheEnd(session, image.Item(c.name)).outcome.shown;
        EXPECT_EQ(shown.kind, c.kind) << c.name;
        if (c.kind == Kind::kText) {
            EXPECT_EQ(shown.text, c.pathOrText) << c.name;
            continue;
        }
        EXPECT_EQ(shown.path, c.pathOrText) << c.name;
        // Both the sound and the video are played from tmp.avi, whatever their own type; the sizes
        // are those of the copies.
        EXPECT_EQ(std::filesystem::file_size(shown.path), c.size) << c.name;
        // Private: it is someone's lost data.
        EXPECT_EQ(std::filesystem::status(shown.path).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
}

TEST(PreviewSession, AFolderShowsItsMessageAndExtractsNothing) {
    ScannedPreviewImage& image = ScannedPreviewImage::Get();
    PreviewSession session(image.View(), nullptr, ScannedPreviewImage::Tools());
    const FoundItem folder = image.Item("Documents");
    ASSERT_TRUE(folder.isDirectory);
    const std::vector<std::string> before = FilesIn(ScannedPreviewImage::PreviewFolder());
    const FinishedPreview finished = PreviewToTheEnd(session, folder);
    EXPECT_EQ(finished.outcome.shown.kind, Kind::kMessage);
    EXPECT_EQ(finished.outcome.shown.messageKey, "MSG0904");
    // A folder gives no progress reports and adds or removes no file in the preview folder.
    EXPECT_EQ(finished.progressReports, 0);
    EXPECT_EQ(FilesIn(ScannedPreviewImage::PreviewFolder()), before);
}

TEST(PreviewSession, StoppingALargeExtractionLeavesNoPartOfItsFile) {
    ScannedPreviewImage& image = ScannedPreviewImage::Get();
    PreviewSession session(image.View(), nullptr, ScannedPreviewImage::Tools());
    const std::string partial = ScannedPreviewImage::PreviewFolder() + "lost-huge.tar";
    bool sawPartialFile = false;
    const FinishedPreview finished =
        PreviewToTheEnd(session, image.Item("lost-huge.tar"), [&](int percent) {
            if (percent > 0 && percent < 100 && !sawPartialFile) {
                sawPartialFile = std::filesystem::exists(partial);
                session.RequestStop();
            }
        });
    EXPECT_TRUE(sawPartialFile);
    EXPECT_TRUE(finished.outcome.cancelled);
    EXPECT_EQ(finished.outcome.shown.kind, Kind::kNothing);
    EXPECT_LT(finished.progressReports, 64);  // 4 MiB in 64 KiB chunks: it stopped early
    // A cancelled extraction deletes its partial file.
    EXPECT_FALSE(std::filesystem::exists(partial));
}

TEST(PreviewSession, AConverterThatHangsIsEndedAtItsTimeAndTheFileIsDumped) {
    ScannedPreviewImage& image = ScannedPreviewImage::Get();
    korvane::test::TemporaryFolder folder;
    const std::string pidFile = folder.Join("pid");
    preview::ConverterTools tools = ScannedPreviewImage::Tools();
    tools.documentText = folder.Join("hanging-reader.sh");
    // The script writes its own pid ($$) and then execs sleep, so that pid is the sleeping
    // process; the 300 ms limit ends it long before its 60 seconds are up.
    std::ofstream(tools.documentText) << "#!/bin/sh\necho $$ >" << pidFile << "\nexec sleep 60\n";
    ::chmod(tools.documentText.c_str(), 0700);
    tools.timeLimit = std::chrono::milliseconds(300);
    PreviewSession session(image.View(), nullptr, tools);

    const PreviewShown shown = PreviewToTheEnd(session, image.Item("lost-long.docx")).outcome.shown;
    ASSERT_EQ(shown.kind, Kind::kText);
    // On timeout the preview dumps the first 8192 bytes of the extracted file, which stays in the
    // preview folder under its own name.
    EXPECT_EQ(shown.text,
              DumpOfFirstBytes(ScannedPreviewImage::PreviewFolder() + "lost-long.docx", 8192));
    std::string pid;
    std::ifstream(pidFile) >> pid;
    ASSERT_FALSE(pid.empty());
    // No /proc entry for that pid shows the hanging converter was ended, not left running.
    EXPECT_FALSE(std::filesystem::exists("/proc/" + pid));
}

TEST(PreviewSession, DiscardRemovesTheLastFilesButTheMediaFile) {
    ScannedPreviewImage& image = ScannedPreviewImage::Get();
    PreviewSession session(image.View(), nullptr, ScannedPreviewImage::Tools());
    const std::string folder = ScannedPreviewImage::PreviewFolder();
    PreviewToTheEnd(session, image.Item("lost-page.pdf"));
    ASSERT_TRUE(std::filesystem::exists(folder + "lost-page.pdf"));
    ASSERT_TRUE(std::filesystem::exists(folder + "tmp.jpg"));
    // Discard removes both the extracted file and the picture rendered from it.
    session.Discard();
    EXPECT_FALSE(std::filesystem::exists(folder + "lost-page.pdf"));
    EXPECT_FALSE(std::filesystem::exists(folder + "tmp.jpg"));

    PreviewToTheEnd(session, image.Item("lost-tone.wav"));
    session.Discard();
    // Discard leaves tmp.avi in place.
    EXPECT_TRUE(std::filesystem::exists(folder + "tmp.avi"));
    // The next preview leaves nothing of the last behind but the media file.
    PreviewToTheEnd(session, image.Item("lost-report.doc"));
    PreviewToTheEnd(session, image.Item("lost-table.csv"));
    // Starting a new preview removes the previous extracted file even without Discard, while the
    // newest one stays.
    EXPECT_FALSE(std::filesystem::exists(folder + "lost-report.doc"));
    EXPECT_TRUE(std::filesystem::exists(folder + "lost-table.csv"));
}

}  // namespace
}  // namespace korvane::app::test
