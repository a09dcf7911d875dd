/*
 * Extracts slide text for a preview from an Office Open XML or OpenDocument presentation, choosing
 * the format by whether ppt/presentation.xml is present. Office Open XML slides are found in
 * presentation order through the slide-id list and its relationships. OpenDocument slides are the
 * draw:page elements of content.xml. Each text frame becomes one line through FrameLine, appended
 * to the caller's text.
 */
#include "preview/slide_texts.h"

#include <pugixml.hpp>
#include <vector>

#include "preview/xml_order.h"

namespace korvane::preview {
namespace {

// The text below a frame: paragraphs (named paragraphName) apart by one
// space, line breaks inside them as spaces.
std::string FrameLine(const pugi::xml_node& frame, std::string_view paragraphName,
                      std::string_view textParent) {
    std::string line;
    WalkInOrder(
        frame,
        [&](const pugi::xml_node& node) {
            // With textParent set, only text directly inside elements of that local name counts;
            // an empty textParent takes every text node.
            if (node.type() == pugi::node_pcdata &&
                (textParent.empty() || LocalName(node.parent()) == textParent)) {
                line += node.value();
            } else if (LocalName(node) == "br" || LocalName(node) == "line-break") {
                line += ' ';
            }
        },
        [&](const pugi::xml_node& node) {
            if (LocalName(node) == paragraphName) line += ' ';
        });
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Each paragraph's end adds a space and trailing spaces are then cut, so paragraphs "Title"
    // and "Sub" give "Title Sub\n"; a frame without text still yields a blank line.
    return line + '\n';
}

std::vector<std::string> OpenXmlSlideParts(const OfficeZip& presentation) {
    std::vector<std::string> parts;
    pugi::xml_document xml;
    pugi::xml_document relationships;
    if (!presentation.ReadXml("ppt/presentation.xml", xml) ||
        !presentation.ReadXml("ppt/_rels/presentation.xml.rels", relationships)) {
        return parts;
    }
    for (const pugi::xml_node& slide : xml.document_element().child("p:sldIdLst").children()) {
        // At most kShownSlides slides are taken, in the order of the slide-id list rather than the
        // order in the archive.
        if (parts.size() == kShownSlides) break;
        const std::string id = slide.attribute("r:id").value();
        for (const pugi::xml_node& relationship : relationships.document_element().children()) {
            if (id != relationship.attribute("Id").value()) continue;
            const std::string target = relationship.attribute("Target").value();
            // Relative targets are joined to "ppt/"; a missing presentation or relationship part
            // leaves the list empty, so OpenXmlSlides returns false.
            parts.push_back(target.starts_with('/') ? target.substr(1) : "ppt/" + target);
        }
    }
    return parts;
}

bool OpenXmlSlides(const OfficeZip& presentation, std::string& text) {
    const std::vector<std::string> parts = OpenXmlSlideParts(presentation);
    if (parts.empty()) return false;
    for (const std::string& part : parts) {
        pugi::xml_document slide;
        // An unreadable slide is skipped, and the others are still read.
        if (!presentation.ReadXml(part, slide)) continue;
        WalkInOrder(
            slide.document_element(),
            [&](const pugi::xml_node& node) {
                // Every sp element at any depth, group members included, that has a txBody child
                // gives one line.
                if (LocalName(node) != "sp") return;
                if (const pugi::xml_node body = node.child("p:txBody"))
                    text += FrameLine(body, "p", "t");
            },
            [](const pugi::xml_node&) {});
    }
    return true;
}

bool OpenDocumentSlides(const OfficeZip& presentation, std::string& text) {
    pugi::xml_document xml;
    if (!presentation.ReadXml("content.xml", xml)) return false;
    const pugi::xml_node body =
        xml.document_element().child("office:body").child("office:presentation");
    if (!body) return false;
    std::size_t slides = 0;
    for (const pugi::xml_node& page : body.children("draw:page")) {
        // The post-increment compares the count before this page, so pages 0 to kShownSlides-1 are
        // read.
        if (slides++ == kShownSlides) break;
        // A frame is a shape's text box, or a shape holding paragraphs
        // itself; the speaker's notes are no slide text.
        pugi::xml_node frame;
        int notes = 0;
        WalkInOrder(
            page,
            [&](const pugi::xml_node& node) {
                const std::string_view name = LocalName(node);
                if (name == "notes") ++notes;
                // Text inside a notes element, or below a frame already taken, is skipped until
                // leave clears the state, so a text box nested in a frame gives no second line.
                if (notes > 0 || frame || node.type() != pugi::node_element) return;
                if (name == "text-box" || (name != "p" && node.child("text:p"))) {
                    frame = node;
                    text += FrameLine(node, "p", "");
                }
            },
            [&](const pugi::xml_node& node) {
                if (LocalName(node) == "notes") --notes;
                if (node == frame) frame = pugi::xml_node();
            });
    }
    return true;
}

}  // namespace

bool SlideTexts(const OfficeZip& presentation, std::string& text) {
    if (presentation.Has("ppt/presentation.xml")) return OpenXmlSlides(presentation, text);
    return OpenDocumentSlides(presentation, text);
}

}  // namespace korvane::preview
