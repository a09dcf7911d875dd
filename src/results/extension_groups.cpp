/*
 * Sorts scan items into groups keyed by lower-cased extension, with some related extensions merged
 * under one key.
 */
#include "results/extension_groups.h"

#include <cstring>
#include <string_view>

#include "platform/text_encoding.h"
#include "results/categories.h"

namespace korvane::results {

std::string GroupKeyOf(std::string_view name) {
    const std::string extension = platform::AsciiLower(ExtensionOf(name));
    // "Photo.JPEG" lands in "jpg" and "data.DOCX" in "doc"; a name without an extension goes to
    // the "unknow" key.
    if (extension.empty()) return "unknow";
    static constexpr std::pair<std::string_view, std::string_view> kAliases[] = {
        {"jpeg", "jpg"}, {"tiff", "tif"}, {"scr", "pcx"},  {"midi", "mid"}, {"m4p", "m4a"},
        {"docx", "doc"}, {"xlsx", "xls"}, {"pptx", "ppt"}, {"htm", "html"},
    };
    for (const auto& [alias, group] : kAliases) {
        if (extension == alias) return std::string(group);
    }
    return extension;
}

void GroupByExtension(const std::vector<ScanItem>& items, ExtensionGroups& groups) {
    groups.clear();
    for (const ScanItem& item : items) {
        // The name array need not hold a NUL, so its length is bounded by the array size.
        const std::string_view name(item.name, ::strnlen(item.name, sizeof(item.name)));
        // Groups hold pointers into items, which must outlive them and must not be moved.
        groups[GroupKeyOf(name)].push_back(&item);
    }
}

}  // namespace korvane::results
