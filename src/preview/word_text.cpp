/*
 * Extracts the plain text of a word-processing document from either word/document.xml or the
 * OpenDocument content.xml, appending it to the caller's text. Each format has its own walker.
 * Both walkers turn tab and break elements into characters, and end each paragraph with a line
 * break when the walk leaves it.
 */
#include "preview/word_text.h"

#include <algorithm>
#include <pugixml.hpp>

#include "preview/xml_order.h"

namespace korvane::preview {
namespace {

// text:c is clamped to 1 through kMostSpaces, so c="5000" yields 1000 spaces, and a missing, zero
// or negative count yields one.
constexpr int kMostSpaces = 1000;

// Office Open XML: the runs' text elements; a paragraph ends at its end.
void OpenXmlText(const pugi::xml_node& body, std::string& text) {
    WalkInOrder(
        body,
        [&](const pugi::xml_node& node) {
            const std::string_view name = LocalName(node);
            // Only character data directly inside a t element counts, so elements such as delText
            // or instrText add nothing.
            if (node.type() == pugi::node_pcdata && LocalName(node.parent()) == "t") {
                text += node.value();
            } else if (name == "tab") {
                text += '\t';
            } else if (name == "br" || name == "cr") {
                text += '\n';
            }
        },
        [&](const pugi::xml_node& node) {
            // Table cells hold paragraphs too, so each cell's text ends its own line.
            if (LocalName(node) == "p") text += '\n';
        });
}

// OpenDocument: every text node of the body; spaces, tabs and line breaks
// are elements of their own.
void OpenDocumentText(const pugi::xml_node& body, std::string& text) {
    WalkInOrder(
        body,
        [&](const pugi::xml_node& node) {
            const std::string_view name = LocalName(node);
            if (node.type() == pugi::node_pcdata) {
                text += node.value();
            } else if (name == "s") {
                // A hostile count cannot fill the memory.
                text.append(std::clamp(node.attribute("text:c").as_int(1), 1, kMostSpaces), ' ');
            } else if (name == "tab") {
                text += '\t';
            } else if (name == "line-break") {
                text += '\n';
            }
        },
        [&](const pugi::xml_node& node) {
            const std::string_view name = LocalName(node);
            if (name == "p" || name == "h") text += '\n';
        });
}

}  // namespace

bool WordText(const OfficeZip& document, std::string& text) {
    pugi::xml_document xml;
    if (document.Has("word/document.xml")) {
        // A present but unreadable word/document.xml is a failure; content.xml is not tried then.
        if (!document.ReadXml("word/document.xml", xml)) return false;
        const pugi::xml_node body = xml.document_element().child("w:body");
        if (!body) return false;
        OpenXmlText(body, text);
        return true;
    }
    if (!document.ReadXml("content.xml", xml)) return false;
    const pugi::xml_node body = xml.document_element().child("office:body");
    if (!body) return false;
    OpenDocumentText(body, text);
    return true;
}

}  // namespace korvane::preview
