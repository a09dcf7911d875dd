/*
 * Copies a name into a record's 260-byte field, cut to at most 259 bytes at a UTF-8 boundary, and
 * zero-fills the rest so a NUL always follows.
 */
#include "results/scan_item.h"

#include "platform/text_encoding.h"

namespace korvane::results {

void StoreNameText(char (&name)[kScanItemNameBytes], std::string_view text) {
    const std::string_view kept = platform::TruncateUtf8(text, kScanItemNameBytes - 1);
    std::memcpy(name, kept.data(), kept.size());
    std::memset(name + kept.size(), 0, kScanItemNameBytes - kept.size());
}

}  // namespace korvane::results
