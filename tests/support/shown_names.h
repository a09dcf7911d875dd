#pragma once

#include <cctype>
#include <string_view>

namespace korvane::test {

// Whether a "/"-separated path as the FAT scan shows it names a path of an
// answer key: short names show in lower case, and a deleted short name
// shows its lost first letter as "!" ("!mg_9999.jpg" for IMG_9999.JPG).
inline bool SameShownPath(std::string_view shown, std::string_view key) {
    if (shown.size() != key.size()) return false;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const bool componentStart = i == 0 || shown[i - 1] == '/';
        if ((componentStart && shown[i] == '!') ||
            std::tolower(static_cast<unsigned char>(shown[i])) ==
                std::tolower(static_cast<unsigned char>(key[i]))) {
            continue;
        }
        return false;
    }
    return true;
}

}  // namespace korvane::test
