/*
 * Stands in for a recovery engine that has no disk. Scan walks progressSteps steps, raising the
 * item count and reporting each step through the callback stored by SetCallbacks. ListByType
 * builds one item per configured file, and RecoverItem writes that file's contents to the target.
 * Items lead back to their files through fsId, which is the index plus one. OpenImage only keeps
 * the volume tag that is stamped on listed items.
 */
#include "support/fake_engine.h"

#include <filesystem>
#include <fstream>

#include "results/listing_order.h"
#include "results/type_filter.h"

namespace korvane::test {

platform::Status FakeEngine::OpenImage(const std::string&, std::uint16_t volumeTag) {
    volumeTag_ = volumeTag;
    return platform::kSuccess;
}

platform::Status FakeEngine::SetCallbacks(results::ScanProgressCallback scanCallback,
                                          results::FileProgressCallback fileCallback, void* context,
                                          int) {
    scanCallback_ = scanCallback;
    fileCallback_ = fileCallback;
    context_ = context;
    return platform::kSuccess;
}

platform::Status FakeEngine::Scan(const std::string&) {
    scanRan_.store(true);
    // With progressSteps at 0 or below the loop never runs, and the scan succeeds with no items.
    for (int step = 1; step <= options_.progressSteps; ++step) {
        if (options_.beforeStep) options_.beforeStep(step);
        // The count grows with each step: 7 files over 10 steps give 0 at step 1 (7*1/10), 3 at
        // step 5 and 7 at step 10.
        itemCount_.store(options_.files.size() * step / options_.progressSteps);
        ++stepsReported_;
        if (scanCallback_ == nullptr) continue;
        // A non-zero answer from the callback stops the scan and becomes its status; that step is
        // already counted in stepsReported_.
        if (const int answer = scanCallback_(context_, step * 100 / options_.progressSteps, 100, -1,
                                             step, options_.progressSteps, 0, 0);
            answer != 0) {
            return answer;
        }
    }
    return platform::kSuccess;
}

platform::Status FakeEngine::ListByType(const std::string& filter,
                                        std::vector<results::ScanItem>& items) {
    results::TypeFilter takes(filter, true);
    results::ListingCollector collector;
    for (std::size_t index = 0; index < options_.files.size(); ++index) {
        results::ScanItem item{};
        item.volumeTag = volumeTag_;
        item.fsId = static_cast<std::uint32_t>(index + 1);
        item.itemIndex = static_cast<std::uint32_t>(index);
        item.state = 1;
        item.fileSize = options_.files[index].contents.size();
        results::StoreNameText(item.name, options_.files[index].name);
        // Files the filter does not take are left out; those kept have state 1 and their contents'
        // length as size.
        if (takes.Takes(item)) collector.Add(item);
    }
    collector.MergeInto(items);
    // Returns 1 whatever the filter took.
    return 1;
}

platform::Status FakeEngine::ComposePath(const results::ScanItem*, std::string& path, std::size_t) {
    // Every item's folder is "Fake\", which FolderPath turns into "Fake/".
    path = "Fake\\";
    return platform::kSuccess;
}

platform::Status FakeEngine::RecoverItem(const results::ScanItem* item,
                                         const engine::RecoveryTarget& target, int) {
    const std::string destination = target.Path();
    // fsId 0 or a value above the file count is refused, since fsId is the index plus one.
    if (item == nullptr || item->fsId == 0 || item->fsId > options_.files.size()) {
        return platform::kErrorInvalidParameter;
    }
    const FakeFile& file = options_.files[item->fsId - 1];
    // beforeCopy runs before the failure check, so it also runs for files set to fail.
    if (options_.beforeCopy) options_.beforeCopy();
    // A set failure returns before the callback and before anything is written.
    if (file.failure != platform::kSuccess) return file.failure;
    if (fileCallback_ != nullptr) {
        if (const int answer = fileCallback_(context_, 0, 100, 0, destination.c_str());
            answer != 0) {
            return answer;
        }
    }
    // Creates the destination's folders; an existing file there is overwritten.
    std::filesystem::create_directories(std::filesystem::path(destination).parent_path());
    std::ofstream(destination, std::ios::binary) << file.contents;
    // Both counters start from the options' unreadableSectors and grow by each copied file's
    // count.
    unreadableSectors_ += file.unreadableSectors;
    ownUnreadableSectors_ += file.unreadableSectors;
    return platform::kSuccess;
}

}  // namespace korvane::test
