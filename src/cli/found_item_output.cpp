/*
 * Formats a found item either as a JSON object or as one tab-separated text line. Both forms use
 * TimeText, which turns a file time into UTC calendar text: with 'T' and a trailing Z for JSON, or
 * with a space for text. Both show the live state as "live" and any other state as its number.
 */
#include "cli/found_item_output.h"

#include <cstdio>

#include "platform/file_time.h"
#include "platform/text_encoding.h"

namespace korvane::cli {
namespace {

// "2026-03-14T15:09:26Z", or empty for a time the volume did not keep.
std::string TimeText(platform::FileTime time, char separator) {
    platform::SystemTime parts;
    // A zero time, or one the conversion rejects, gives an empty string. Callers turn that into
    // JSON null or "-".
    if (time == 0 || !platform::FileTimeToSystemTime(time, parts)) return {};
    // snprintf stops at the buffer size, so an unusually wide field is cut short rather than
    // written past the array.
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

std::string StateText(const FoundItem& found) {
    return found.state == results::kStateLive ? "live" : std::to_string(found.state);
}

nlohmann::ordered_json ItemJson(const FoundItem& found) {
    // The state is a string only for live items, so a JSON reader sees either "live" or a number.
    const nlohmann::ordered_json state = found.state == results::kStateLive
                                             ? nlohmann::ordered_json("live")
                                             : nlohmann::ordered_json(found.state);
    return {
        {"name", found.name},
        {"path", found.path},
        {"size", found.size},
        {"sourceKind", found.sourceKind},
        {"state", state},
        {"isDirectory", found.isDirectory},
        {"fsId", found.fsId},
        {"entrySector", found.entrySector},
        {"modified", TimeJson(found.modified)},
        {"created", TimeJson(found.created)},
    };
}

std::string ItemLine(const FoundItem& found) {
    // Empty times become "-" so that no tab-separated field is empty. For example, an unknown
    // created time prints as "-".
    const auto orDash = [](std::string text) { return text.empty() ? std::string("-") : text; };
    return std::string(found.isDirectory ? "folder" : "file") + "\t" + StateText(found) +
           "\t" + std::to_string(found.size) + "\t" + orDash(TimeText(found.modified, ' ')) + "\t" +
           orDash(TimeText(found.created, ' ')) + "\t" + VisibleText(found.path) + "\t" +
           VisibleText(found.name);
}

}  // namespace korvane::cli
