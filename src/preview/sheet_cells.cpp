/*
 * Reads the cells of a workbook's shown sheet into a flat list for TopLeftCellsText. It handles
 * both Office Open XML and OpenDocument archives, and picks between them by whether
 * xl/workbook.xml is present. The Office Open XML path finds the active sheet through workbook.xml
 * and its relationships, loads the shared strings once, and converts each c element by its t
 * attribute. The OpenDocument path walks the first table of content.xml, expanding repeated rows
 * and cells. Both paths feed one CellCollector, which drops empty text and cells TopLeftCellsText
 * cannot show, so the list stays small however large the sheet.
 */
#include "preview/sheet_cells.h"

#include <algorithm>
#include <limits>
#include <map>
#include <pugixml.hpp>

#include "preview/xml_order.h"

namespace korvane::preview {
namespace {

// Repeated cells and rows of an OpenDocument sheet count in full where they
// are empty; where they hold text, no more repeats are needed than are shown.
constexpr std::uint32_t kMostRepeats = std::max(kShownRows, kShownColumns);

// Collects the cells TopLeftCellsText needs, whatever order rows come in.
class CellCollector {
public:
    // Appends to the caller's vector, which must outlive the collector; cells already in it do not
    // affect the limits.
    explicit CellCollector(std::vector<Cell>& cells) : cells_(cells) {}

    // Keeps a non-empty cell whose row is within kShownRows of the topmost text row seen so far,
    // or that lies further left than every cell kept before. Example: the first text is at row 5,
    // column 3; a cell at row 5 + kShownRows is kept at column 2 but dropped at column 3. A row
    // arriving above earlier ones becomes the new top, and cells already kept stay.
    void Add(std::uint32_t row, std::uint32_t column, std::string text) {
        if (text.empty()) return;
        firstRow_ = std::min(firstRow_, row);
        const bool shownRow = row - firstRow_ < kShownRows;
        if (!shownRow && column >= firstColumn_) return;
        firstColumn_ = std::min(firstColumn_, column);
        cells_.push_back({row, column, std::move(text)});
    }

private:
    std::vector<Cell>& cells_;
    // Both start at the largest value so that the first kept cell sets them.
    std::uint32_t firstRow_ = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t firstColumn_ = std::numeric_limits<std::uint32_t>::max();
};

// The text of every "t" element below a node, leaving out phonetic runs.
std::string RunsText(const pugi::xml_node& node) {
    std::string text;
    WalkInOrder(
        node,
        [&](const pugi::xml_node& child) {
            // Only text directly inside a t element counts, and not inside an rPh run, so phonetic
            // readings are left out and rich-text runs join without separators.
            if (child.type() == pugi::node_pcdata && LocalName(child.parent()) == "t" &&
                LocalName(child.parent().parent()) != "rPh") {
                text += child.value();
            }
        },
        [](const pugi::xml_node&) {});
    return text;
}

// "AB12" -> row 11, column 27; false for a reference of another form.
bool CellReference(std::string_view reference, std::uint32_t& row, std::uint32_t& column) {
    // Letters count in bijective base 26: "AB" is 1*26+2 = 28, column 27. Only upper-case letters
    // followed by digits pass; "$A$1", "a1", "A0" and references beyond 2^20 columns or 2^24 rows
    // give false, which keeps both values within uint32.
    std::uint64_t letters = 0;
    std::size_t index = 0;
    for (; index < reference.size() && reference[index] >= 'A' && reference[index] <= 'Z'; ++index)
        letters = letters * 26 + static_cast<std::uint64_t>(reference[index] - 'A' + 1);
    std::uint64_t digits = 0;
    const std::size_t firstDigit = index;
    for (; index < reference.size() && reference[index] >= '0' && reference[index] <= '9'; ++index)
        digits = digits * 10 + static_cast<std::uint64_t>(reference[index] - '0');
    if (letters == 0 || index == firstDigit || index != reference.size() || digits == 0 ||
        letters > (1u << 20) || digits > (1u << 24)) {
        return false;
    }
    row = static_cast<std::uint32_t>(digits - 1);
    column = static_cast<std::uint32_t>(letters - 1);
    return true;
}

// The target of a relationship, as a part name inside the archive.
std::string RelationshipTarget(const OfficeZip& workbook, const std::string& relationships,
                               const std::string& folder, const std::string& id) {
    pugi::xml_document xml;
    if (!workbook.ReadXml(relationships, xml)) return {};
    for (const pugi::xml_node& relationship : xml.document_element().children()) {
        if (id != relationship.attribute("Id").value()) continue;
        const std::string target = relationship.attribute("Target").value();
        // A leading "/" means a path from the archive root; otherwise the target is joined to
        // folder as written, so "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml". An
        // unreadable part or an unknown Id gives an empty name.
        return target.starts_with('/') ? target.substr(1) : folder + target;
    }
    return {};
}

std::vector<std::string> SharedStrings(const OfficeZip& workbook) {
    std::vector<std::string> strings;
    pugi::xml_document xml;
    if (!workbook.ReadXml("xl/sharedStrings.xml", xml)) return strings;
    for (const pugi::xml_node& item : xml.document_element().children())
        if (LocalName(item) == "si") strings.push_back(RunsText(item));
    return strings;
}

std::string OpenXmlCellText(const pugi::xml_node& cell, const std::vector<std::string>& shared) {
    const std::string_view type = cell.attribute("t").value();
    const std::string value = cell.child("v").child_value();
    if (type == "s") {
        const std::size_t index = std::strtoul(value.c_str(), nullptr, 10);
        return index < shared.size() ? shared[index] : std::string();
    }
    if (type == "inlineStr") return RunsText(cell.child("is"));
    if (type == "b") return value == "1" ? "TRUE" : "FALSE";
    return value;
}

bool OpenXmlCells(const OfficeZip& workbook, std::vector<Cell>& cells) {
    pugi::xml_document book;
    if (!workbook.ReadXml("xl/workbook.xml", book)) return false;
    const pugi::xml_node root = book.document_element();
    const unsigned active =
        root.child("bookViews").child("workbookView").attribute("activeTab").as_uint(0);
    std::vector<std::string> ids;
    for (const pugi::xml_node& sheet : root.child("sheets").children("sheet"))
        ids.push_back(sheet.attribute("r:id").value());
    // An activeTab past the sheet list falls back to the first sheet; with no sheets, the empty id
    // matches no relationship and the function returns false.
    const std::string id = active < ids.size() ? ids[active] : ids.empty() ? "" : ids.front();
    const std::string part = RelationshipTarget(workbook, "xl/_rels/workbook.xml.rels", "xl/", id);
    pugi::xml_document sheet;
    if (part.empty() || !workbook.ReadXml(part, sheet)) return false;
    const std::vector<std::string> shared = SharedStrings(workbook);
    CellCollector collector(cells);
    std::uint32_t row = 0;
    for (const pugi::xml_node& rowNode :
         sheet.document_element().child("sheetData").children("row")) {
        row = rowNode.attribute("r") ? rowNode.attribute("r").as_uint(1) - 1 : row;
        std::uint32_t column = 0;
        for (const pugi::xml_node& cell : rowNode.children("c")) {
            std::uint32_t cellRow = row;
            // CellReference leaves column alone when it fails, so a cell without a readable
            // reference stays in this row, at the column after the previous cell.
            if (!CellReference(cell.attribute("r").value(), cellRow, column)) cellRow = row;
            collector.Add(cellRow, column, OpenXmlCellText(cell, shared));
            ++column;
        }
        ++row;
    }
    return true;
}

// The paragraphs of an OpenDocument cell, one line each.
std::string ParagraphsText(const pugi::xml_node& cell) {
    std::string text;
    for (const pugi::xml_node& paragraph : cell.children("text:p")) {
        if (!text.empty()) text += '\n';
        WalkInOrder(
            paragraph,
            [&](const pugi::xml_node& node) {
                if (node.type() == pugi::node_pcdata) text += node.value();
            },
            [](const pugi::xml_node&) {});
    }
    return text;
}

bool OpenDocumentCells(const OfficeZip& workbook, std::vector<Cell>& cells) {
    pugi::xml_document xml;
    if (!workbook.ReadXml("content.xml", xml)) return false;
    const pugi::xml_node table =
        xml.find_node([](const pugi::xml_node& node) { return LocalName(node) == "table"; });
    if (!table) return false;
    CellCollector collector(cells);
    std::uint64_t row = 0;
    WalkInOrder(
        table,
        [&](const pugi::xml_node& node) {
            // Rows are matched at any depth below the table. The 64-bit counter cannot wrap under
            // huge repeat counts, and rows past the uint32 range are skipped.
            if (LocalName(node) != "table-row" || row > std::numeric_limits<std::uint32_t>::max())
                return;
            const std::uint32_t rowRepeats =
                node.attribute("table:number-rows-repeated").as_uint(1);
            bool rowHasText = false;
            // A repeated row is expanded at most kMostRepeats times, and only while it holds text,
            // so an empty row is walked once; a row repeated 3 times with "x" first adds column 0
            // of rows r, r+1 and r+2.
            for (std::uint32_t repeat = 0; repeat < std::min(rowRepeats, kMostRepeats); ++repeat) {
                std::uint64_t column = 0;
                for (const pugi::xml_node& cell : node.children()) {
                    const std::string_view name = LocalName(cell);
                    if (name != "table-cell" && name != "covered-table-cell") continue;
                    const std::uint32_t repeats =
                        cell.attribute("table:number-columns-repeated").as_uint(1);
                    const std::string text = ParagraphsText(cell);
                    rowHasText = rowHasText || !text.empty();
                    for (std::uint32_t copy = 0;
                         !text.empty() && copy < std::min(repeats, kMostRepeats) &&
                         column + copy <= std::numeric_limits<std::uint32_t>::max();
                         ++copy) {
                        collector.Add(static_cast<std::uint32_t>(row + repeat),
                                      static_cast<std::uint32_t>(column + copy), text);
                    }
                    // Columns, and rows below, advance by the full repeat counts even where fewer
                    // copies were added, so later cells keep their true positions.
                    column += repeats;
                }
                if (!rowHasText) break;
            }
            row += rowRepeats;
        },
        [](const pugi::xml_node&) {});
    return true;
}

}  // namespace

bool SheetCells(const OfficeZip& workbook, std::vector<Cell>& cells) {
    if (workbook.Has("xl/workbook.xml")) return OpenXmlCells(workbook, cells);
    return OpenDocumentCells(workbook, cells);
}

}  // namespace korvane::preview
