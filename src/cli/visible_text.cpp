#include "cli/visible_text.h"

#include <cstdio>

#include "platform/text_encoding.h"

namespace korvane::cli {

std::string VisibleText(std::string_view text) {
    // As valid UTF-8, a C1 control is the two bytes C2 80 to C2 9F, never a
    // byte of another character.
    const std::string valid = platform::Utf16ToUtf8(platform::Utf8ToUtf16(text));
    std::string visible;
    visible.reserve(valid.size());
    for (std::size_t i = 0; i < valid.size(); ++i) {
        auto code = static_cast<unsigned char>(valid[i]);
        if (code == 0xC2 && i + 1 < valid.size() &&
            static_cast<unsigned char>(valid[i + 1]) < 0xA0) {
            code = static_cast<unsigned char>(valid[++i]);
        } else if (code >= 0x20 && code != 0x7F) {
            visible += valid[i];
            continue;
        }
        if (code == '\n') {
            visible += "\\n";
        } else if (code == '\t') {
            visible += "\\t";
        } else if (code == '\r') {
            visible += "\\r";
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", code);
            visible += escape;
        }
    }
    return visible;
}

}  // namespace korvane::cli
