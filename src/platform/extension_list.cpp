/*
 * Matches an extension against a "|"-separated filter list, lowercasing both sides so that "JPG"
 * matches "*.jpg".
 */
#include "platform/extension_list.h"

#include <string>

#include "platform/split_text.h"
#include "platform/text_encoding.h"

namespace korvane::platform {

bool InExtensionList(std::string_view extension, std::string_view list) {
    const std::string wanted = AsciiLower(extension);
    for (std::string_view entry : SplitText(list, '|')) {
        // The star is optional; an entry without a dot after it never matches.
        if (entry.starts_with('*')) entry.remove_prefix(1);
        if (entry.starts_with('.') && AsciiLower(entry.substr(1)) == wanted) return true;
    }
    return false;
}

}  // namespace korvane::platform
