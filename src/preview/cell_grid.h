#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::preview {

// One cell of a sheet that holds text, by its row and column counted from 0.
struct Cell {
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    std::string text;
};

// How many rows and columns of a sheet the preview shows.
inline constexpr std::uint32_t kShownRows = 10;
inline constexpr std::uint32_t kShownColumns = 10;

// The cells of comma-separated text, quoted fields ("a ""b""", with line
// breaks inside) as a spreadsheet reads them; empty fields give no cell.
// Form feed ends the first sheet (xls2csv puts it between sheets).
std::vector<Cell> CellsOfCsv(std::string_view text);

// The top-left kShownRows x kShownColumns cells of the used range (from the
// first row and the first column that hold any text), row by row: the cells
// of a row separated by tabs, each row ending in a line break.
std::string TopLeftCellsText(const std::vector<Cell>& cells);

}  // namespace korvane::preview
