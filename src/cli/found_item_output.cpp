#include "cli/found_item_output.h"

#include <cstdio>

#include "platform/file_time.h"
#include "platform/text_encoding.h"

namespace korvane::cli {
namespace {

// "2026-03-14T15:09:26Z", or empty for a time the volume did not keep.
std::string TimeText(platform::FileTime time, char separator) {
    platform::SystemTime parts;
    if (time == 0 || !platform::FileTimeToSystemTime(time, parts)) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d%c%02d:%02d:%02d", parts.year, parts.month,
                  parts.day, separator, parts.hour, parts.minute, parts.second);
    return separator == 'T' ? std::string(text) + "Z" : std::string(text);
}

nlohmann::ordered_json TimeJson(platform::FileTime time) {
    const std::string text = TimeText(time, 'T');
    return text.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(text);
}

}  // namespace

nlohmann::ordered_json ItemJson(const FoundItem& found) {
    return {
        {"name", found.name},
        {"path", found.path},
        {"size", found.size},
        {"sourceKind", found.sourceKind},
        {"state", found.state},
        {"isDirectory", found.isDirectory},
        {"fsId", found.fsId},
        {"entrySector", found.entrySector},
        {"modified", TimeJson(found.modified)},
        {"created", TimeJson(found.created)},
    };
}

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

std::string ItemLine(const FoundItem& found) {
    const auto orDash = [](std::string text) { return text.empty() ? std::string("-") : text; };
    return std::string(found.isDirectory ? "folder" : "file") + "\t" + std::to_string(found.state) +
           "\t" + std::to_string(found.size) + "\t" + orDash(TimeText(found.modified, ' ')) + "\t" +
           orDash(TimeText(found.created, ' ')) + "\t" + VisibleText(found.path) + "\t" +
           VisibleText(found.name);
}

}  // namespace korvane::cli
