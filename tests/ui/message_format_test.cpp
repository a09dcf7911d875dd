#include "ui/languages/message_format.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace korvane::ui {
namespace {

TEST(MessageFormat, FillsThePlaceholdersOfTheMessageTable) {
    const std::uint64_t sectors = 123456789012ULL;
    struct Case {
        std::string actual;
        const char* expected;
    };
    const Case cases[] = {
        {FormatText("%s %d%%", "Scanning", 42), "Scanning 42%"},
        {FormatText("%s %I64u / %I64u", "Sectors", sectors, std::uint64_t{200000000000ULL}),
         "Sectors 123456789012 / 200000000000"},
        {FormatText("Partition %c:", 'D'), "Partition D:"},
        {FormatText("Partition %c:", 68), "Partition D:"},
        {FormatText("Volume %d", 7), "Volume 7"},
        {FormatText("%d of %d, %d done, %d failed", 3, 10, 2, 1), "3 of 10, 2 done, 1 failed"},
        {FormatText("Found {f 7}{c #316D1E}%d{/c}{/f} files", 12), "Found {f 7}{c #316D1E}12{/c}{/f} files"},
        {FormatText("[%5s|%-4d|%03d|%x|%.2s]", "ab", 7, 5, 255, "xyz"), "[   ab|7   |005|ff|xy]"},
        {FormatText("%lld %lu %hd", -5LL, 6UL, 7), "-5 6 7"},
        {FormatText("100%% sure"), "100% sure"},
    };
    for (const Case& entry : cases) EXPECT_EQ(entry.actual, entry.expected);
}

TEST(MessageFormat, NeverReadsAnArgumentThatWasNotPassed) {
    struct Case {
        std::string actual;
        const char* expected;
    };
    const Case cases[] = {
        // More placeholders than values: the text without the values.
        {FormatText("%s %d%% %s %I64u", "Scanning", 5), "Scanning 5%  "},
        {FormatText("Disk %d %s"), "Disk  "},
        // More values than placeholders: the extra ones are not shown.
        {FormatText("Stop the scan?", "unused", 3), "Stop the scan?"},
        // Mismatched kinds show the value as it is instead of reinterpreting it.
        {FormatText("%d files", "twelve"), "twelve files"},
        {FormatText("%s files", 12), "12 files"},
        {FormatText("%d", -1), "-1"},
        {FormatText("%u", std::uint64_t{18446744073709551615ULL}), "18446744073709551615"},
        // Not a placeholder: copied as it stands, consuming nothing.
        {FormatText("50% %q %s", "x"), "50% %q x"},
        {FormatText("trailing %", "x"), "trailing %"},
        {FormatText("%n%p %s", "x"), "%n%p x"},
        // Absurd widths are limited rather than trusted.
        {FormatText("%999999999d", 1).size() <= 999 ? std::string("bounded") : std::string("huge"),
         "bounded"},
    };
    for (const Case& entry : cases) EXPECT_EQ(entry.actual, entry.expected);
}

}  // namespace
}  // namespace korvane::ui
