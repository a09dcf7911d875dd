#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file_recovery_parse.h"
#include "engine/preview_extraction.h"
#include "results/scan_result_store.h"
#include "results/store_name.h"

namespace korvane::engine {

// What the quick engines share once their scan has filled a result store:
// the callbacks, the listings through the store, folder paths, and the
// recovery of files and whole folder trees. A concrete engine says where
// its root folder is and how one file's data is written.
class StoreBackedEngine : public IFileRecoveryParse {
public:
    // A found item's data, read in order from its start.
    struct ItemReader {
        ContentReader read;
        // False when the data comes in one piece (held in a record), whose
        // copy is reported once, at its end.
        bool reportsEachChunk = true;
    };

    Status SetCallbacks(ScanProgressCallback scanCallback, FileProgressCallback fileCallback,
                        void* context, int weight) override;
    Status ListChildren(const ScanItem* folder, std::uint32_t level,
                        std::vector<ScanItem>& children) override;
    Status CountFiles(const ScanItem* folder, std::uint32_t level, std::uint32_t& count) override;
    std::uint64_t GetItemCount() override;
    Status FlushResults() override;
    Status ComposePath(const ScanItem* item, std::string& path, std::size_t capacity) override;
    // A file goes to the target as a new file, its folders created first;
    // a folder is re-created at the target with everything under it,
    // breadth first, one level of the tree after another. Nothing below
    // the target's chosen folder is followed when it is a link.
    Status RecoverItem(const ScanItem* item, const RecoveryTarget& target,
                       int levelBase) override;
    Status SetListCallback(ListProgressCallback callback, void* context) override;
    Status ListByType(const std::string& filter, std::vector<ScanItem>& items) override;
    Status VisitByType(const std::string& filter,
                       const std::function<void(const ScanItem& item)>& visit) override;
    Status ExtractPreview(const ScanItem* item, std::string& path, std::uint8_t* memory,
                          std::uint32_t& byteCount, PreviewProgressCallback callback,
                          void* context) override;

protected:
    // A fresh store named by the engine's prefix, the area's first sector
    // and the time, or, with a name, the store of that earlier scan.
    Status OpenScanStore(const std::string& resumeStoreName, std::uint64_t firstSector,
                         std::string_view prefix = results::kQuickStorePrefix);
    // The fsId under which the store lists the root's children.
    virtual std::uint32_t RootFolderId() const = 0;
    // Opens a found file's data; an error when it cannot be read at all.
    virtual Status OpenItemData(const ScanItem& item, ItemReader& reader) = 0;
    // The key a folder's children are listed under; KeyOf unless the
    // engine lists otherwise.
    virtual results::RelationKey ListingKey(const ScanItem* folder, std::uint32_t level) const;
    // What composing a path and setting the listing callback answer before
    // the store exists: the quick engines' scan makes it, so they succeed;
    // the formatted engines need their sweep first and refuse.
    virtual Status WithoutStore() const { return platform::kSuccess; }
    // The folder's fsId and level, the root's fsId standing for no folder
    // and for fsId 0.
    results::RelationKey KeyOf(const ScanItem* folder, std::uint32_t level) const;

    std::unique_ptr<results::CScanResultStore> store_;
    ScanProgressCallback scanCallback_ = nullptr;
    FileProgressCallback fileCallback_ = nullptr;
    void* callbackContext_ = nullptr;
    int weight_ = 100;

private:
    struct PendingFolder {
        ScanItem folder;
        std::string path;  // of the output folder that contains it
    };

    Status RecoverFolder(const ScanItem& folder, const std::string& destination, int levelBase);
    Status WriteItem(const ScanItem& item, const std::string& target);
    // A new file at target with the item's data; progress and the end go
    // to the file callback.
    Status WriteFile(const ScanItem& item, const std::string& target);
    int ReportFile(int percent, Status error, const std::string& target);
    // A full output path of the running recovery, relative to its root.
    std::string BelowRoot(const std::string& path) const;

    ListProgressCallback listCallback_ = nullptr;
    void* listContext_ = nullptr;
    std::deque<PendingFolder> pendingFolders_;
    std::string currentFolderPath_;
    // The chosen folder of the running recovery, and the start of every
    // output path that names it.
    platform::OutputFolder outputRoot_;
    std::string outputRootPrefix_;
};

}  // namespace korvane::engine
