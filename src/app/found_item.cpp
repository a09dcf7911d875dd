/*
 * Copies a packed scan record into the plain fields of a FoundItem, adds the composed folder path
 * and source index, and keeps the record itself for handing back to engines.
 */
#include "app/found_item.h"

namespace korvane::app {

FoundItem MakeFoundItem(const results::ScanItem& record, std::string path, std::size_t source) {
    return {
        .name = std::string(results::NameText(record.name)),
        .path = std::move(path),
        .size = record.fileSize,
        .created = record.creationTime,
        .modified = record.modifyTime,
        .accessed = record.accessTime,
        .state = record.state,
        .sourceKind = record.sourceKind,
        .fsId = record.fsId,
        .entrySector = record.entrySector,
        .isDirectory = record.isDirectory != 0,
        .source = source,
        .record = record,
    };
}

}  // namespace korvane::app
