/*
 * Implements the operations shared by engines whose scan fills a CScanResultStore. Listings,
 * counts and type queries go straight to the store, keyed by a folder's fsId and level.
 * RecoverItem opens the chosen output folder and records the path prefix that names it. It then
 * writes one file, or walks a folder tree breadth first through a queue of pending folders:
 * WriteItem queues sub-folders and WriteFile copies data from the reader the concrete engine
 * opens. Previews use the same reader through ExtractPreviewContents.
 */
#include "engine/store_backed_engine.h"

#include <algorithm>

#include "platform/file_time.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"
#include "results/scan_log.h"
#include "results/store_name.h"

namespace korvane::engine {
namespace {

using platform::kSuccess;

// The item name is made safe first, and a '/' is added only when missing, so JoinPath("out", n)
// and JoinPath("out/", n) give the same path.
std::string JoinPath(const std::string& folder, std::string_view itemName) {
    std::string path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    return path + platform::SafeFileName(itemName);
}

// Path separators of a path, its last character not counted: the depth a
// recovered folder lies at.
int SeparatorCount(const std::string& path) {
    if (path.empty()) return 0;
    // Counts '/' and '\\' alike; for "a/b/c/" the trailing '/' is excluded, which gives 2.
    return static_cast<int>(
        std::count_if(path.begin(), path.end() - 1, [](char c) { return c == '/' || c == '\\'; }));
}

}  // namespace

Status StoreBackedEngine::SetCallbacks(ScanProgressCallback scanCallback,
                                       FileProgressCallback fileCallback, void* context,
                                       int weight) {
    scanCallback_ = scanCallback;
    fileCallback_ = fileCallback;
    callbackContext_ = context;
    weight_ = weight;
    return kSuccess;
}

Status StoreBackedEngine::OpenScanStore(const std::string& resumeStoreName,
                                        std::uint64_t firstSector, std::string_view prefix) {
    // Each call replaces any earlier store. A list callback set before any store existed is handed
    // on here.
    store_ = std::make_unique<results::CScanResultStore>();
    if (listCallback_ != nullptr) store_->SetListCallback(listCallback_, listContext_);
    // A resume name reopens that store in the scan folder; otherwise a new name is built from the
    // prefix, the first sector and the local time.
    if (!resumeStoreName.empty()) return store_->OpenStoreIn(scanFolder_, resumeStoreName);
    return store_->OpenStoreIn(scanFolder_,
                               results::MakeStoreName(prefix, firstSector, platform::LocalTimeNow()));
}

results::RelationKey StoreBackedEngine::ListingKey(const ScanItem* folder,
                                                   std::uint32_t level) const {
    return KeyOf(folder, level);
}

results::RelationKey StoreBackedEngine::KeyOf(const ScanItem* folder, std::uint32_t level) const {
    // A null folder and a folder with fsId 0 both map to the root's fsId, so they share one key.
    const std::uint32_t fsId =
        folder == nullptr || folder->fsId == 0 ? RootFolderId() : folder->fsId;
    return results::MakeRelationKey(fsId, level);
}

Status StoreBackedEngine::ListChildren(const ScanItem* folder, std::uint32_t level,
                                       std::vector<ScanItem>& children) {
    // This check comes before the store check, so a null folder with a non-zero level is refused
    // even before any scan.
    if (folder == nullptr && level != 0) return platform::kErrorInvalidParameter;
    if (!store_) return kSuccess;
    // The store is flushed before listing, as FlushResults does, so what it still holds in memory
    // is written before the listing reads it.
    store_->Flush();
    return store_->ListChildren(ListingKey(folder, level), children);
}

Status StoreBackedEngine::CountFiles(const ScanItem* folder, std::uint32_t level,
                                     std::uint32_t& count) {
    if (folder == nullptr && level != 0) return platform::kErrorInvalidParameter;
    if (!store_) return kSuccess;
    // Counts under KeyOf rather than ListingKey, and without flushing first.
    return store_->CountFiles(KeyOf(folder, level), count);
}

std::uint64_t StoreBackedEngine::GetItemCount() { return store_ ? store_->ItemCount() : 0; }

Status StoreBackedEngine::FlushResults() { return store_ ? store_->Flush() : kSuccess; }

Status StoreBackedEngine::ComposePath(const ScanItem* item, std::string& path,
                                      std::size_t capacity) {
    if (!store_) return WithoutStore();
    std::vector<ScanItem> folders;
    if (const Status status = store_->ComposePath(item, folders); status != kSuccess) return status;
    std::string text;
    // Walks the store's folders in reverse and puts '\\' after each name: folders [b, a] give
    // "a\\b\\".
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
        text += results::NameText(folder->name);
        text += '\\';
    }
    // The caller's buffer also holds the terminating NUL.
    if (platform::Utf16Length(text) >= capacity) return platform::kErrorInsufficientBuffer;
    // On any failure path is left as it was.
    path = std::move(text);
    return kSuccess;
}

Status StoreBackedEngine::SetListCallback(ListProgressCallback callback, void* context) {
    // The callback is kept even without a store, so OpenScanStore can hand it to the store it
    // makes later.
    listCallback_ = callback;
    listContext_ = context;
    if (!store_) return WithoutStore();
    store_->SetListCallback(callback, context);
    return kSuccess;
}

Status StoreBackedEngine::ListByType(const std::string& filter, std::vector<ScanItem>& items) {
    // Without a store the result is 0, the value ListByType uses for records that could not be
    // read.
    return store_ ? store_->ListByType(filter, items) : 0;
}

Status StoreBackedEngine::VisitByType(const std::string& filter,
                                      const std::function<void(const ScanItem& item)>& visit) {
    return store_ ? store_->VisitByType(filter, visit) : 0;
}

std::string StoreBackedEngine::BelowRoot(const std::string& path) const {
    // Strips the chosen folder's prefix; a path shorter than the prefix gives an empty string
    // rather than throwing.
    return path.substr(std::min(path.size(), outputRootPrefix_.size()));
}

int StoreBackedEngine::ReportFile(int percent, Status error, const std::string& target) {
    // Without a file callback the answer is 0, so the copy is never stopped; the total passed is
    // always 100.
    if (fileCallback_ == nullptr) return 0;
    return fileCallback_(callbackContext_, percent, 100, error, target.c_str());
}

Status StoreBackedEngine::RecoverItem(const ScanItem* item, const RecoveryTarget& target,
                                      int levelBase) {
    if (item == nullptr) return platform::kErrorInvalidParameter;
    // The output root is opened again for each recovery, so BelowRoot paths resolve against this
    // call's chosen folder.
    if (const Status status = platform::OutputFolder::Open(target.folder, outputRoot_);
        status != kSuccess) {
        return status;
    }
    const std::string path = target.Path();
    // The prefix is the full path minus its relative part: "out/photo/a.jpg" with relative
    // "photo/a.jpg" gives "out/", which BelowRoot strips later.
    outputRootPrefix_ = path.substr(0, path.size() - target.relative.size());
    if (item->isDirectory != 0) return RecoverFolder(*item, path, levelBase);
    return WriteItem(*item, path);
}

Status StoreBackedEngine::RecoverFolder(const ScanItem& folder, const std::string& destination,
                                        int levelBase) {
    if (const Status status = outputRoot_.MakeFolders(BelowRoot(destination));
        status != kSuccess) {
        return status;
    }
    // Each queue entry holds a folder and the output path of its parent. The first entry gets the
    // destination itself instead, which is why the first pass skips the join.
    pendingFolders_.clear();
    pendingFolders_.push_back({folder, destination});
    currentFolderPath_ = destination;
    bool first = true;
    Status result = kSuccess;
    // Breadth first: each folder's files, then its sub-folders, which
    // WriteItem queues.
    while (!pendingFolders_.empty()) {
        const PendingFolder entry = pendingFolders_.front();
        pendingFolders_.pop_front();
        // Later entries carry their parent's output path, so the folder's own path is that path
        // joined with its name.
        if (!first) currentFolderPath_ = JoinPath(entry.path, results::NameText(entry.folder.name));
        first = false;
        // The level is the separators in the output path minus levelBase: "out/x/y" with levelBase
        // 1 gives 2 - 1 = 1.
        const int level = SeparatorCount(currentFolderPath_) - levelBase;
        std::vector<ScanItem> children;
        result = ListChildren(&entry.folder, static_cast<std::uint32_t>(level), children);
        // A failed listing skips that folder; its error stays the result only if nothing written
        // later replaces it.
        if (result != kSuccess) continue;
        for (const ScanItem& child : children) {
            result = WriteItem(child, JoinPath(currentFolderPath_, results::NameText(child.name)));
            // Only cancellation stops the walk; other file errors move on, and the last status set
            // is returned.
            if (result == results::RECOVERY_CANCELLED) {
                pendingFolders_.clear();
                return result;
            }
        }
    }
    return result;
}

Status StoreBackedEngine::WriteItem(const ScanItem& item, const std::string& target) {
    if (item.isDirectory != 0) {
        // The folder is made now, but its contents wait in the queue with the current folder as
        // parent; MakeFolders' status is not checked.
        outputRoot_.MakeFolders(BelowRoot(target));
        pendingFolders_.push_back({item, currentFolderPath_});
        return kSuccess;
    }
    return WriteFile(item, target);
}

Status StoreBackedEngine::WriteFile(const ScanItem& item, const std::string& target) {
    ItemReader reader;
    Status status = OpenItemData(item, reader);
    if (status == kSuccess) {
        const std::uint64_t size = item.fileSize;
        std::function<int(std::uint64_t)> progress;
        // Data that comes in one piece gets no progress per chunk, only the single report at its
        // end.
        if (reader.reportsEachChunk) {
            progress = [&](std::uint64_t done) {
                return ReportFile(PercentDone(done, size), 0, target);
            };
        }
        status = WriteRecoveredFile(outputRoot_, BelowRoot(target), size, reader.read, progress);
        // A zero-size file copies no chunks, so it also needs this explicit 100% report.
        if (status == kSuccess && (!reader.reportsEachChunk || size == 0)) {
            ReportFile(100, 0, target);
        }
    }
    // A positive status is reported as an error at 100%; a successful copy was already reported.
    if (status > 0) ReportFile(100, status, target);
    return status;
}

Status StoreBackedEngine::ExtractPreview(const ScanItem* item, std::string& path,
                                         std::uint8_t* memory, std::uint32_t& byteCount,
                                         PreviewProgressCallback callback, void* context) {
    // path is cleared first, so every failure leaves it empty.
    path.clear();
    if (item == nullptr) {
        if (callback != nullptr) callback(context, 100, platform::kErrorInvalidParameter);
        return platform::kErrorInvalidParameter;
    }
    ItemReader reader;
    if (const Status status = OpenItemData(*item, reader); status != kSuccess) {
        // byteCount is zeroed when the data cannot be opened, telling a memory caller that nothing
        // arrived.
        byteCount = 0;
        if (status > 0 && callback != nullptr) callback(context, 100, status);
        return status;
    }
    // Previews go to the default scan log folder, not to scanFolder_.
    return ExtractPreviewContents(*item, results::DefaultScanLogFolder(), path, memory, byteCount,
                                  callback, context, reader.read);
}

}  // namespace korvane::engine
