#pragma once

#include <map>
#include <string>
#include <vector>

#include "results/scan_item.h"

namespace korvane::results {

// Found items grouped by lower-case extension, so that each group matches
// one option of the file-type page. The items stay in the caller's list.
using ExtensionGroups = std::map<std::string, std::vector<const ScanItem*>>;

// Clears the groups and fills them in list order. Names without an
// extension go to "unknow"; aliases join jpeg/jpg, tiff/tif, scr/pcx,
// midi/mid, m4p/m4a, docx/doc, xlsx/xls, pptx/ppt and htm/html.
void GroupByExtension(const std::vector<ScanItem>& items, ExtensionGroups& groups);

// The group an extension falls into, after lower-casing and the aliases.
std::string GroupKeyOf(std::string_view name);

}  // namespace korvane::results
