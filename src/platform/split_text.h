#pragma once

#include <string_view>
#include <vector>

namespace korvane::platform {

// The parts of a text between separators; a text without one is one part,
// and empty parts are kept ("a||b" has three).
inline std::vector<std::string_view> SplitText(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t found = text.find(separator, start);
        parts.push_back(text.substr(start, found - start));
        if (found == std::string_view::npos) return parts;
        start = found + 1;
    }
}

}  // namespace korvane::platform
