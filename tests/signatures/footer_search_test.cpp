// The footer searches the length rules share: where a footer occurs first
// from an offset and last, among runs of zeros and 0xFF bytes, at the very
// edges of the bytes, overlapping itself, or cut short.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "signatures/measuring_walk.h"

namespace korvane::signatures {
namespace {

using namespace std::string_view_literals;

// One row of the table below. Its name becomes the test's name, and from applies only to
// FindFirst, because the test calls FindLast without an offset.
struct SearchCase {
    const char* name;
    std::string_view bytes;
    std::string_view footer;
    std::size_t from;
    // These are the offsets of the footer's first byte. std::nullopt means there is no occurrence,
    // as with an empty footer or one cut off by the end of the bytes.
    std::optional<std::size_t> first;
    std::optional<std::size_t> last;
};

class FooterSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(FooterSearch, FindsTheFirstAndTheLastOccurrence) {
    const SearchCase& c = GetParam();
    // The sv literals keep their embedded zero bytes, so "\0\0\0" is three bytes here rather than
    // an empty C string.
    const std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(FindFirst(bytes, c.footer, c.from), c.first);
    EXPECT_EQ(FindLast(bytes, c.footer), c.last);
}

// Matches may overlap: in "%%%EOF%%EOF" the footer "%%EOF" starts at 1 and at 6, and "\0\0" in
// three zeros starts at 0 and at 1. FromPastTheLast begins the forward search at 9, past both
// starts 0 and 8, yet the last is still 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, FooterSearch,
    testing::Values(
        SearchCase{"TwoAmongZeros", "PK\x05\x06\0\0\0\0PK\x05\x06\0\0"sv, "PK\x05\x06"sv, 0, 0, 8},
        SearchCase{"FromPastTheFirst", "PK\x05\x06\0\0\0\0PK\x05\x06\0\0"sv, "PK\x05\x06"sv, 1, 8,
                   8},
        SearchCase{"FromPastTheLast", "PK\x05\x06\0\0\0\0PK\x05\x06\0\0"sv, "PK\x05\x06"sv, 9,
                   std::nullopt, 8},
        SearchCase{"LeadingZeroAtTheStart", "\0\x07\x0B\0\0\0"sv, "\0\x07\x0B"sv, 0, 0, 0},
        SearchCase{"LeadingZeroAtTheEnd", "\0\0\0\0\x07\x0B"sv, "\0\x07\x0B"sv, 0, 3, 3},
        SearchCase{"AfterARunOfItsFirstByte", "\xFF\xFF\xFF\xD9\xFF"sv, "\xFF\xD9"sv, 0, 2, 2},
        SearchCase{"OverlappingItself", "%%%EOF%%EOF"sv, "%%EOF"sv, 0, 1, 6},
        SearchCase{"OnlyZeros", "\0\0\0"sv, "\0\0"sv, 0, 0, 1},
        SearchCase{"ItsRareByteWithoutTheRest", "\0\x07\0\x07\x0C\0"sv, "\0\x07\x0B"sv, 0,
                   std::nullopt, std::nullopt},
        SearchCase{"CutShortAtTheEnd", "\0\0%%EO"sv, "%%EOF"sv, 0, std::nullopt, std::nullopt},
        SearchCase{"LongerThanTheBytes", "%%EO"sv, "%%EOF"sv, 0, std::nullopt, std::nullopt},
        SearchCase{"EmptyFooter", "abc"sv, ""sv, 0, std::nullopt, std::nullopt}),
    [](const testing::TestParamInfo<SearchCase>& info) { return info.param.name; });

}  // namespace
}  // namespace korvane::signatures
