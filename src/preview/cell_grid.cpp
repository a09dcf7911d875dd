/*
 * Turns comma-separated text into positioned non-empty cells, then lays out the used range of
 * those cells as a tab-separated block. CellsOfCsv counts every field, empty or not, so positions
 * match a spreadsheet's. TopLeftCellsText bounds the non-empty cells and copies the top-left part
 * into a row-major grid.
 */
#include "preview/cell_grid.h"

#include <algorithm>
#include <limits>

namespace korvane::preview {

std::vector<Cell> CellsOfCsv(std::string_view text) {
    std::vector<Cell> cells;
    Cell field;
    bool quoted = false;
    // Even an empty field moves the column on, so "a,,b" gives cells at columns 0 and 2.
    const auto endField = [&] {
        if (!field.text.empty()) cells.push_back(field);
        field.text.clear();
        ++field.column;
    };
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char character = text[index];
        if (quoted) {
            if (character != '"') {
                field.text += character;
            } else if (index + 1 < text.size() && text[index + 1] == '"') {
                field.text += '"';
                ++index;
            } else {
                quoted = false;
            }
        } else if (character == '"') {
            quoted = true;
        } else if (character == ',') {
            endField();
        } else if (character == '\n' || character == '\f') {
            endField();
            // The field before the form feed is kept, and nothing after it is read.
            if (character == '\f') return cells;
            ++field.row;
            field.column = 0;
        } else if (character != '\r') {
            field.text += character;
        }
    }
    endField();
    return cells;
}

std::string TopLeftCellsText(const std::vector<Cell>& cells) {
    std::uint32_t firstRow = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t firstColumn = firstRow;
    std::uint32_t lastRow = 0;
    std::uint32_t lastColumn = 0;
    for (const Cell& cell : cells) {
        if (cell.text.empty()) continue;
        firstRow = std::min(firstRow, cell.row);
        firstColumn = std::min(firstColumn, cell.column);
        lastRow = std::max(lastRow, cell.row);
        lastColumn = std::max(lastColumn, cell.column);
    }
    // When no cell holds text, firstRow stays at its maximum, above lastRow, and the result is
    // empty text.
    if (firstRow > lastRow) return {};
    // For example, text in rows 3 to 40 and columns 2 to 4 gives 10 rows and 3 columns, starting
    // at row 3, column 2.
    const std::uint32_t rows = std::min(kShownRows, lastRow - firstRow + 1);
    const std::uint32_t columns = std::min(kShownColumns, lastColumn - firstColumn + 1);
    std::vector<std::string> grid(static_cast<std::size_t>(rows) * columns);
    for (const Cell& cell : cells) {
        if (cell.row < firstRow || cell.row - firstRow >= rows || cell.column < firstColumn ||
            cell.column - firstColumn >= columns) {
            continue;
        }
        grid[(cell.row - firstRow) * columns + (cell.column - firstColumn)] = cell.text;
    }
    std::string text;
    for (std::uint32_t row = 0; row < rows; ++row) {
        for (std::uint32_t column = 0; column < columns; ++column) {
            if (column > 0) text += '\t';
            text += grid[row * columns + column];
        }
        text += '\n';
    }
    return text;
}

}  // namespace korvane::preview
