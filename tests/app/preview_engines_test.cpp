#include <gtest/gtest.h>

#include "app/preview_session.h"
#include "app/scan_session.h"
#include "support/engine_test_support.h"
#include "support/fixtures.h"

namespace korvane::app::test {
namespace {

// Every engine copies a found file for its preview whole: pictures into the
// preview's file, other files into memory, as the key says they were.
TEST(PreviewEngines, EveryEngineCopiesAFoundFileForItsPreview) {
    struct Case {
        const char* image;
        ScanMode mode;
        const char* name;
        const char* md5;
        PreviewContents::Kind kind;
    };
    using Kind = PreviewContents::Kind;
    const Case cases[] = {
        {"ntfs-deleted.img", ScanMode::kQuick, "holiday.jpg", "0dfe08a38fac4a8707c16d701ad8428c",
         Kind::kFile},
        {"ntfs-deleted.img", ScanMode::kQuick, "q1-summary.txt", "e27ab52ea2d58ea2148e7cc9fbb2f97d",
         Kind::kMemory},
        // A deleted short name has lost its first letter.
        {"fat16-deleted.img", ScanMode::kQuick, "!oliday.jpg", "791074c8eb75d31d384f90a99780d9e2",
         Kind::kFile},
        // The deep scan hands each file to the engine that found it: the
        // reformatted FAT's, the reformatted NTFS's, the carving.
        {"fat16-reformatted.img", ScanMode::kDeep, "holiday.jpg",
         "fa5ab6e9ccfcf5d42c8a7abdfab72b8c", Kind::kFile},
        {"fat16-reformatted.img", ScanMode::kDeep, "deep.txt", "729e91de79ba1257036dbd297a842666",
         Kind::kMemory},
        {"ntfs-reformatted.img", ScanMode::kDeep, "beach.jpg", "a84c1bd6cb16a8e1648eeb6b83639091",
         Kind::kFile},
        {"carving.img", ScanMode::kDeep, "2048.jpg", "ccacc6aba517589ddd2f5c369cc30629",
         Kind::kFile},
    };
    korvane::test::TemporaryFolder folder;
    for (const Case& c : cases) {
        SourceCatalogue catalogue(korvane::test::TestScanLog());
        const std::string image = korvane::test::FixturePath(c.image);
        const std::size_t source =
            catalogue.Add({.kind = SourceArea::Kind::kImage, .text = image, .imagePath = image});
        ScanSession scan(catalogue, source);
        ASSERT_EQ(scan.Prepare(c.mode).problem, ScanSession::Problem::kNone) << c.image;
        scan.AnswerResume(ResumeAnswer::kRestart);
        ASSERT_EQ(scan.Run({}).status, platform::kSuccess) << c.image;
        ResultView view(catalogue);
        FoundItem found;
        for (const FoundItem& item : view.ListByType({}, {source}))
            if (item.name == c.name) found = item;
        ASSERT_EQ(found.name, c.name) << c.image;

        PreviewSession session(view);
        const PreviewContents contents = session.Extract(found, {});
        EXPECT_EQ(contents.kind, c.kind) << c.image << " " << c.name;
        if (contents.kind == Kind::kMemory) {
            korvane::test::WriteWholeFile(folder.Join("memory"), contents.bytes);
            EXPECT_EQ(korvane::test::FileMd5(folder.Join("memory")), c.md5) << c.image;
        } else {
            EXPECT_EQ(korvane::test::FileMd5(contents.path), c.md5) << c.image << " " << c.name;
        }
    }
}

}  // namespace
}  // namespace korvane::app::test
