#include "engine/recovery_output.h"

#include "platform/paths.h"

namespace korvane::engine {

RecoveryTarget::RecoveryTarget(const std::string& path)
    : folder(platform::DirectoryPart(path)), relative(platform::FileNamePart(path)) {
    if (folder.empty()) folder.assign(1, '.');
}

std::string RecoveryTarget::Path() const {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += relative;
    return path;
}

Status WriteRecoveredFile(const platform::OutputFolder& root, std::string_view relative,
                          std::uint64_t size, const ContentReader& read,
                          const std::function<int(std::uint64_t done)>& progress) {
    platform::NewFile output;
    if (const Status status = root.CreateFile(relative, output); status != platform::kSuccess) {
        return status;
    }
    const Status status = CopyContents(
        size, read,
        [&output](std::span<const std::uint8_t> bytes) { return output.Output().WriteAll(bytes); },
        progress);
    if (status == platform::kSuccess) return output.Commit();
    // The source gave out before the end (a bad sector, clusters that ran
    // out): what was read may be all that is left of the file, so it stays,
    // named as unfinished. A stop or a failed write leaves nothing.
    if (status == platform::kErrorReadFault || status == platform::kErrorHandleEof) {
        output.KeepAsPartial();
    }
    return status;
}

}  // namespace korvane::engine
