/*
 * Checks that CSV text is split into cells using spreadsheet quoting, and that the grid text shows
 * the top-left ten-by-ten block of the used range. In that text, columns are separated by tabs and
 * each row ends with a newline. GridOfCsv chains the two steps, so each case goes straight from
 * CSV to the shown text.
 */
#include "preview/cell_grid.h"

#include <gtest/gtest.h>

namespace korvane::preview {
namespace {

std::string GridOfCsv(std::string_view csv) { return TopLeftCellsText(CellsOfCsv(csv)); }

TEST(CellGrid, CsvFieldsFollowTheQuotingASpreadsheetReads) {
    // Quoted fields may hold commas, doubled quotes and newlines, and CRLF ends a row just as LF
    // does. The empty first field of row 1 yields no cell, so the two rows give four cells.
    const std::vector<Cell> cells = CellsOfCsv("a,\"b,c\",\"say \"\"hi\"\"\"\r\n,\"two\nlines\"\n");
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0].text, "a");
    EXPECT_EQ(cells[1].text, "b,c");
    EXPECT_EQ(cells[2].text, "say \"hi\"");
    EXPECT_EQ(cells[3].row, 1u);
    EXPECT_EQ(cells[3].column, 1u);
    EXPECT_EQ(cells[3].text, "two\nlines");
    // A form feed ends the first sheet.
    EXPECT_EQ(CellsOfCsv("x,y\n\fz\n").size(), 2u);
}

TEST(CellGrid, ShowsTheTopLeftTenByTenCellsOfTheUsedRangeRowByRow) {
    std::string csv;
    for (int row = 1; row <= 50; ++row) {
        for (int column = 1; column <= 50; ++column)
            csv += (column > 1 ? "," : "") +
                   ("r" + std::to_string(row) + "c" + std::to_string(column));
        csv += "\n";
    }
    std::string expected;
    for (int row = 1; row <= 10; ++row) {
        for (int column = 1; column <= 10; ++column)
            expected += (column > 1 ? "\t" : "") +
                        ("r" + std::to_string(row) + "c" + std::to_string(column));
        expected += "\n";
    }
    // The 50×50 input is cut down to rows and columns 1 through 10.
    EXPECT_EQ(GridOfCsv(csv), expected);

    struct Case {
        std::string csv;
        std::string grid;
    };
    // Every output row is as wide as the used range. For example, ",,x\n,y\n" spans columns 1–2,
    // giving "\tx" and "y\t". Input holding only empty fields gives an empty grid.
    const Case cases[] = {
        // The used range starts at the first row and column that hold text.
        {"\n\n,,a,b\n,,c\n", "a\tb\nc\t\n"},
        {",,x\n,y\n", "\tx\ny\t\n"},
        // Empty rows inside the range stay.
        {"a\n\nb\n", "a\n\nb\n"},
        {"", ""},
        {",,,\n\n", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(GridOfCsv(c.csv), c.grid) << c.csv;
}

}  // namespace
}  // namespace korvane::preview
