/*
 * Writes files so that a kill leaves usable data behind. WriteSynced creates, fills and syncs a
 * single file. ReplaceSynced writes a temporary that way, renames it over the target, then syncs
 * the target's folder so the rename itself is durable.
 */
#include "results/synced_file.h"

#include <cstdio>

#include "platform/file.h"
#include "platform/paths.h"

namespace korvane::results {

Status WriteSynced(const std::string& path, std::span<const std::uint8_t> bytes) {
    platform::File file;
    if (const Status status = platform::File::CreateForWriting(path, file, 0600);
        status != platform::kSuccess) {
        return status;
    }
    if (const Status status = file.WriteAll(bytes); status != platform::kSuccess) return status;
    return file.Sync();
}

void SyncFolder(const std::string& folder) {
    platform::File directory;
    if (platform::File::OpenForReading(folder, directory) == platform::kSuccess) directory.Sync();
}

Status ReplaceSynced(const std::string& path, const std::string& temporaryPath,
                     std::span<const std::uint8_t> bytes) {
    if (const Status status = WriteSynced(temporaryPath, bytes); status != platform::kSuccess) {
        // The partly written temporary is removed so it does not linger beside the target.
        std::remove(temporaryPath.c_str());
        return status;
    }
    if (std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        // The temporary stays on disk here, while the target keeps its old bytes.
        return platform::LastErrorStatus();
    }
    SyncFolder(platform::DirectoryPart(path));
    return platform::kSuccess;
}

}  // namespace korvane::results
