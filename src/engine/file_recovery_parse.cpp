/*
 * Gives every engine operation a default that does nothing and returns 0, so a concrete engine
 * overrides only what it supports. VisitByType is the one default that does work: it builds on
 * ListByType, so an engine that overrides only ListByType still serves visitors.
 */
#include "engine/file_recovery_parse.h"

namespace korvane::engine {

Status IFileRecoveryParse::OpenImage(const std::string&, std::uint16_t) { return 0; }
Status IFileRecoveryParse::OpenVolume(std::uint32_t, std::uint64_t, std::uint64_t, std::uint16_t) {
    return 0;
}
Status IFileRecoveryParse::SetCallbacks(ScanProgressCallback, FileProgressCallback, void*, int) {
    return 0;
}
Status IFileRecoveryParse::Scan(const std::string&) { return 0; }
Status IFileRecoveryParse::ListChildren(const ScanItem*, std::uint32_t, std::vector<ScanItem>&) {
    return 0;
}
Status IFileRecoveryParse::CountFiles(const ScanItem*, std::uint32_t, std::uint32_t&) { return 0; }
std::uint64_t IFileRecoveryParse::GetItemCount() { return 0; }
Status IFileRecoveryParse::ComposePath(const ScanItem*, std::string&, std::size_t) { return 0; }
Status IFileRecoveryParse::RecoverItem(const ScanItem*, const RecoveryTarget&, int) { return 0; }
Status IFileRecoveryParse::NextFreeExtent(std::uint64_t&, std::uint64_t&) { return 0; }
Status IFileRecoveryParse::SetListCallback(ListProgressCallback, void*) { return 0; }
Status IFileRecoveryParse::ListByType(const std::string&, std::vector<ScanItem>&) { return 0; }
Status IFileRecoveryParse::VisitByType(const std::string& filter,
                                       const std::function<void(const ScanItem& item)>& visit) {
    std::vector<ScanItem> items;
    const Status status = ListByType(filter, items);
    // The visit starts only after the whole list is built, and it runs even when ListByType
    // reported failure. With the default ListByType the list stays empty, so nothing is visited
    // and 0 is returned.
    for (const ScanItem& item : items) visit(item);
    return status;
}
Status IFileRecoveryParse::BuildUsageMap() { return 0; }
Status IFileRecoveryParse::FlushResults() { return 0; }
Status IFileRecoveryParse::ExtractPreview(const ScanItem*, std::string&, std::uint8_t*,
                                          std::uint32_t&, PreviewProgressCallback, void*) {
    return 0;
}

}  // namespace korvane::engine
