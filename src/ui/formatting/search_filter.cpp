/*
 * Rewrites a wildcard list character by character, so that "*.jpg|*.jpeg" becomes
 * ".\.jpg|.\.jpeg".
 */
#include "ui/formatting/search_filter.h"

namespace korvane::ui {

std::string WildcardToFilter(std::string_view wildcards) {
    constexpr std::string_view kEscaped = ".^$+?{}[]";
    std::string filter;
    for (std::size_t i = 0; i < wildcards.size(); ++i) {
        const char character = wildcards[i];
        if (character == '*') {
            // The backslash before a skipped "*" is kept as it stands, since a backslash is not in
            // kEscaped.
            if (i == 0 || wildcards[i - 1] != '\\') filter.push_back('.');
        } else if (kEscaped.find(character) != std::string_view::npos) {
            filter.push_back('\\');
            filter.push_back(character);
        } else {
            filter.push_back(character);
        }
    }
    return filter;
}

}  // namespace korvane::ui
