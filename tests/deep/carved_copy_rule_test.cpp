/*
 * Checks, case by case, when a file that carving found at the start of a listed file counts as a
 * second copy of it. Each case gives the listed file's extension and size and the carved file's
 * extension and size, in that order. A copy holds when the two types belong together (the same
 * type under two extensions, or a container format the listed type is built on) whatever the
 * sizes. Between unrelated types, a copy holds only when the sizes are equal.
 */
#include "deep/carved_copy_rule.h"

#include <gtest/gtest.h>

namespace korvane::deep {
namespace {

TEST(CarvedCopyRule, ACarvedFileIsACopyWhenItsTypeOrSizeFitsTheListedFile) {
    // why labels a failure; copy is the answer IsCarvedCopyOf must give.
    struct Case {
        const char* why;
        SameStart files;
        bool copy;
    };
    // The false rows pin the limits of type families: a zip is no copy of a binary Word file or an
    // Outlook message, and a compound document is no copy of a zip-based one.
    const Case cases[] = {
        {"same extension, carved longer", {"jpg", 438, "jpg", 9000}, true},
        {"same type under another extension", {"jpeg", 438, "jpg", 9000}, true},
        {"OpenDocument carved as zip, ending where it ends", {"odt", 9050, "zip", 9050}, true},
        {"OpenDocument carved as zip, measured longer", {"odp", 14339, "zip", 20000}, true},
        {"Office Open XML carved as zip", {"docx", 5068, "zip", 7000}, true},
        {"Java archive carved as zip", {"jar", 100, "zip", 300}, true},
        {"Word document recognised as a spreadsheet", {"doc", 9216, "xls", 10240}, true},
        {"Outlook message carved as a compound document", {"msg", 9216, "ole", 10240}, true},
        {"camera raw carved as TIFF", {"nef", 9000000, "tif", 4096}, true},
        {"QuickTime movie carved as MP4", {"mov", 90000, "mp4", 512}, true},
        {"ISO audio carved as MP4", {"m4a", 90000, "mp4", 512}, true},
        {"THM preview carved as JPEG", {"thm", 9000, "jpg", 8000}, true},
        {"a name of its own, data of its size", {"hmm", 438, "jpg", 438}, true},
        {"a name of its own, data of another size", {"hmm", 438, "jpg", 9000}, false},
        {"a picture where a picture of another type was", {"jpg", 438, "png", 1000}, false},
        {"a picture where a document was", {"odt", 9050, "jpg", 4000}, false},
        {"a zip where a binary Word document was", {"doc", 9216, "zip", 4000}, false},
        {"a zip where an Outlook message was", {"msg", 9216, "zip", 4000}, false},
        {"a compound document where a zip-based one was", {"docx", 5068, "doc", 9216}, false},
        {"a video where a text was", {"txt", 100, "mpeg", 90000}, false},
    };
    for (const Case& c : cases) {
        // The case's label is printed when its answer is wrong.
        EXPECT_EQ(IsCarvedCopyOf(c.files), c.copy) << c.why;
    }
}

}  // namespace
}  // namespace korvane::deep
