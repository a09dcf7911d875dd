/*
 * Checks how names and types map to categories and icons through the extension lists. CategoryOf
 * and IconFor try the lists in a fixed order and match whole extensions without regard to case.
 * KnownExtensionsText joins the five category lists into one filter text.
 */
#include "results/categories.h"

#include <gtest/gtest.h>

namespace korvane::results {
namespace {

TEST(Categories, CategoryOfTriesTheListsInOrder) {
    const struct {
        const char* name;
        // rm appears in both the audio and video lists, so the list tried first decides. a.exe and
        // "trailing." fall through to Others.
        std::string_view category;
    } cases[] = {
        {"IMG_0001.JPG", kCategoryPhoto},    {"song.rm", kCategoryAudio},  // audio before video
        {"clip.mkv", kCategoryVideo},        {"report.docx", kCategoryDocument},
        {"backup.tar.gz", kCategoryArchive}, {"Makefile", kCategoryOthers},
        {"sketch.p", kCategoryOthers},       // only a part of photo extensions
        {"a.exe", kCategoryOthers},          {"trailing.", kCategoryOthers},
        {"photo.Jpeg", kCategoryPhoto},      {"notes.TXT", kCategoryDocument},
    };
    for (const auto& c : cases) EXPECT_EQ(CategoryOf(c.name), c.category) << c.name;
}

TEST(Categories, ExtensionOfAndInList) {
    // Only the text after the last dot counts, so "a.b.c" gives "c".
    EXPECT_EQ(ExtensionOf("a.b.c"), "c");
    EXPECT_EQ(ExtensionOf("noextension"), "");
    EXPECT_TRUE(InList("JPG", kPhotoExtensions));
    EXPECT_TRUE(InList("thm", kPhotoExtensions));  // the last entry
    EXPECT_TRUE(InList("bmp", kPhotoExtensions));  // the first entry
    // Case is ignored, but the whole entry must match: "JP" is refused even though "JPG" is
    // listed.
    EXPECT_FALSE(InList("JP", kPhotoExtensions));
    EXPECT_FALSE(InList("jp", kPhotoExtensions));
    EXPECT_FALSE(InList("xyz", kPhotoExtensions));
    EXPECT_FALSE(InList("", kPhotoExtensions));
    // Entries may be written as *.ext or .ext. A bare entry with no dot, as in "png|jpg", does not
    // match.
    EXPECT_TRUE(InList("jpg", "*.PNG|*.JPG"));
    EXPECT_TRUE(InList("png", ".jpg|.png"));
    EXPECT_FALSE(InList("pn", ".jpg|.png"));
    EXPECT_FALSE(InList("png", "png|jpg"));
}

TEST(Categories, IconForTestsDocumentsBeforeVideo) {
    const struct {
        const char* type;
        std::uint32_t state;
        // State 0 picks the _error variant of every icon except the folder icon, and the type is
        // compared without regard to case.
        const char* icon;
    } cases[] = {
        {"folder", 0, "FileIcon/folder.png"},  {"FOLDER", 1, "FileIcon/folder.png"},
        {"exe", 1, "FileIcon/exe.png"},        {"EXE", 0, "FileIcon/exe_error.png"},
        {"jpg", 0, "FileIcon/image_error.png"}, {"rm", 1, "FileIcon/music.png"},
        {"mp4", 0, "FileIcon/video_error.png"}, {"file", 1, "FileIcon/default.png"},
        {"pdf", 1, "FileIcon/doc.png"},         {"zip", 0, "FileIcon/zip_error.png"},
        {"xyz", 0, "FileIcon/default_error.png"},
        {"mod", 1, "FileIcon/video.png"},
        // "p" is only a part of photo extensions.
        {"p", 1, "FileIcon/default.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(IconFor(c.type, c.state), c.icon) << c.type;
}

TEST(Categories, KnownExtensionsJoinFiveLists) {
    const std::string& known = KnownExtensionsText();
    EXPECT_TRUE(known.starts_with("*.bmp|"));
    EXPECT_TRUE(known.ends_with("*.jar|*.iso"));
    // Photo ends at thm and audio begins at mp3; documents end at accdb and video begins at rmvb.
    // Archives come last.
    EXPECT_NE(known.find("*.tga|*.thm|*.mp3|"), std::string::npos);
    EXPECT_NE(known.find("*.accdb|*.rmvb|"), std::string::npos);  // documents before video
    EXPECT_EQ(known.find("*.rtf"), std::string::npos);           // the preview list is no category
}

}  // namespace
}  // namespace korvane::results
