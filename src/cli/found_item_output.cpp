#include "cli/found_item_output.h"

#include <cstdio>

#include "platform/file_time.h"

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
    const results::ScanItem& item = found.item;
    return {
        {"name", std::string(results::NameText(item.name))},
        {"path", found.path},
        // Copies: the packed fields cannot be bound to the references the
        // JSON constructors take.
        {"size", std::uint64_t{item.fileSize}},
        {"sourceKind", std::uint32_t{item.sourceKind}},
        {"state", std::uint32_t{item.state}},
        {"isDirectory", item.isDirectory != 0},
        {"fsId", std::uint32_t{item.fsId}},
        {"entrySector", std::uint64_t{item.entrySector}},
        {"modified", TimeJson(item.modifyTime)},
        {"created", TimeJson(item.creationTime)},
    };
}

std::string ItemLine(const FoundItem& found) {
    const results::ScanItem& item = found.item;
    const auto orDash = [](std::string text) { return text.empty() ? std::string("-") : text; };
    return std::string(item.isDirectory != 0 ? "folder" : "file") + "\t" +
           std::to_string(item.state) + "\t" + std::to_string(item.fileSize) + "\t" +
           orDash(TimeText(item.modifyTime, ' ')) + "\t" +
           orDash(TimeText(item.creationTime, ' ')) + "\t" + found.path + "\t" +
           std::string(results::NameText(item.name));
}

}  // namespace korvane::cli
