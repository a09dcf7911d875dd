#pragma once

#include <cstring>
#include <pugixml.hpp>
#include <string_view>

namespace korvane::preview {

// The name of an element without its namespace prefix ("w:t" -> "t").
inline std::string_view LocalName(const pugi::xml_node& node) {
    const char* name = node.name();
    const char* colon = std::strchr(name, ':');
    return colon != nullptr ? std::string_view(colon + 1) : std::string_view(name);
}

// Visits the nodes below root in document order: enter(node) on the way
// down, leave(node) once its children are done. Without recursion, so
// that a document nested a million levels deep cannot exhaust the stack.
template <typename Enter, typename Leave>
void WalkInOrder(const pugi::xml_node& root, Enter enter, Leave leave) {
    for (pugi::xml_node node = root.first_child(); node;) {
        enter(node);
        if (const pugi::xml_node child = node.first_child()) {
            node = child;
            continue;
        }
        for (;;) {
            leave(node);
            if (const pugi::xml_node next = node.next_sibling()) {
                node = next;
                break;
            }
            node = node.parent();
            if (node == root) return;
        }
    }
}

}  // namespace korvane::preview
