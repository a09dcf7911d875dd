// Names against the listing filters and the categories: extensions are
// matched whole and without regard to case, never as parts of the list's
// text.
#include "results/type_filter.h"

#include <gtest/gtest.h>

#include "results/categories.h"

namespace korvane::results {
namespace {

// Builds a zeroed item whose state is 1 and whose name is copied in by StoreNameText, so the cases
// differ only by name.
ScanItem FileNamed(const char* name) {
    ScanItem item{};
    item.state = 1;
    StoreNameText(item.name, name);
    return item;
}

TEST(TypeFilter, WholeExtensionsDecideFiltersAndCategories) {
    // The second pattern acts as the Others category: in every case below it takes a name exactly
    // when CategoryOf gives kCategoryOthers. The third pattern adds *.png to that. The fourth
    // checks that upper-case patterns still take lower-case names, and take only whole extensions.
    const char* const filters[] = {"*.jpg", ".other", "*.png|*.other", "*.C|*.MD|*.ra"};
    const struct {
        const char* name;
        std::string_view category;
        // One expected answer per entry of filters, in the same order.
        bool taken[std::size(filters)];
    } cases[] = {
        {"x.jpg", kCategoryPhoto, {true, false, false, false}},
        {"X.JPG", kCategoryPhoto, {true, false, false, false}},
        {"x.j", kCategoryOthers, {false, true, true, false}},
        {"x.jp", kCategoryOthers, {false, true, true, false}},
        {"x.jpgx", kCategoryOthers, {false, true, true, false}},
        {"main.c", kCategoryOthers, {false, true, true, true}},
        {"main.h", kCategoryOthers, {false, true, true, false}},
        {"notes.md", kCategoryOthers, {false, true, true, true}},  // not "*.mdb"
        {"x.mdb", kCategoryDocument, {false, false, false, false}},
        {"x.ra", kCategoryAudio, {false, false, false, true}},
        {"song.rm", kCategoryAudio, {false, false, false, false}},  // audio before video
        {"backup.tar.gz", kCategoryArchive, {false, false, false, false}},
        {"x.mp", kCategoryOthers, {false, true, true, false}},  // part of "*.mp3" and "*.mp4"
        {"x.*", kCategoryOthers, {false, true, true, false}},
        {"x.jpg|*", kCategoryOthers, {false, true, true, false}},
        {"Makefile", kCategoryOthers, {false, true, true, false}},
        {"trailing.", kCategoryOthers, {false, true, true, false}},
    };
    // Each name is checked against CategoryOf and then against every pattern, and the streamed
    // name and pattern locate any failure.
    for (const auto& c : cases) {
        EXPECT_EQ(CategoryOf(c.name), c.category) << c.name;
        for (std::size_t f = 0; f < std::size(filters); ++f) {
            // Each check starts from a newly built filter, with the same second argument
            // throughout.
            TypeFilter filter(filters[f], true);
            EXPECT_EQ(filter.Takes(FileNamed(c.name)), c.taken[f])
                << c.name << " by " << filters[f];
        }
    }
}

// The search hands the filter over escaped ("*.jpg" as ".\.jpg"): both
// forms take the same names.
TEST(TypeFilter, TheEscapedFormTakesWhatTheWildcardsTake) {
    const struct {
        const char* wildcards;
        const char* escaped;
    } filters[] = {
        {"*.jpg", ".\\.jpg"},
        {"*.png|*.other", ".\\.png|.\\.other"},
        {"*.C|*.MD|*.ra", ".\\.C|.\\.MD|.\\.ra"},
        {"*.c++|*.jpg", ".\\.c\\+\\+|.\\.jpg"},
    };
    // The names include near misses such as x.jp, x.mdb and Makefile, and x.c++, whose plus signs
    // the escaped form has to quote.
    const char* const names[] = {"x.jpg",  "X.JPG",  "x.jp",     "main.c", "notes.md",
                                 "x.ra",   "x.png",  "Makefile", "x.c++",  "x.mdb"};
    // Both filters of a pair are built with the same flag, so only the pattern's spelling differs.
    for (const auto& f : filters) {
        TypeFilter wildcards(f.wildcards, true);
        TypeFilter escaped(f.escaped, true);
        // Counts the names the wildcard form takes, so the check below can tell real agreement
        // apart from both forms taking nothing.
        int taken = 0;
        for (const char* name : names) {
            const bool byWildcards = wildcards.Takes(FileNamed(name));
            EXPECT_EQ(escaped.Takes(FileNamed(name)), byWildcards) << name << " by " << f.escaped;
            taken += byWildcards ? 1 : 0;
        }
        EXPECT_GT(taken, 0) << f.wildcards;
    }
}

}  // namespace
}  // namespace korvane::results
