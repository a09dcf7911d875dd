#include "platform/output_folder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "platform/app_folders.h"
#include "platform/split_text.h"
#include "platform/text_encoding.h"

namespace korvane::platform {
namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

// Opens a name inside a folder descriptor, retrying an interrupted call. A
// link there fails: ELOOP for O_NOFOLLOW, ENOTDIR for a link to anything
// else than a folder with O_DIRECTORY.
Status OpenAt(int folder, const std::string& name, int flags, mode_t mode, File& file) {
    int descriptor;
    do {
        descriptor = ::openat(folder, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        struct stat status {};
        // With O_DIRECTORY a link to a file answers ENOTDIR rather than ELOOP.
        if ((errno == ELOOP || errno == ENOTDIR) &&
            ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(status.st_mode)) {
            return kErrorLinkInPath;
        }
        return LastErrorStatus();
    }
    file = File(descriptor);
    return kSuccess;
}

// The parent part of a relative path and its last name.
std::pair<std::string_view, std::string_view> SplitLast(std::string_view relative) {
    const std::size_t slash = relative.rfind('/');
    if (slash == std::string_view::npos) return {{}, relative};
    return {relative.substr(0, slash), relative.substr(slash + 1)};
}

bool IsNavigation(std::string_view name) { return name == "." || name == ".."; }

// ".name.partial", the name cut to leave room for the additions.
std::string PartialName(std::string_view name) {
    constexpr std::string_view kSuffix = ".partial";
    return "." + std::string(TruncateUtf8(name, 255 - 1 - kSuffix.size())) + std::string(kSuffix);
}

// Renames within one folder without replacing an existing name: where the
// file system knows no such rename, a link under the new name and the
// removal of the old one do the same.
Status RenameWithoutReplacing(int folder, const std::string& from, const std::string& to) {
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) {
        return kSuccess;
    }
    if (errno != EINVAL && errno != ENOSYS) return LastErrorStatus();
    if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return LastErrorStatus();
    ::unlinkat(folder, from.c_str(), 0);
    return kSuccess;
}

}  // namespace

NewFile::~NewFile() {
    if (!partialName_.empty()) ::unlinkat(folder_.Descriptor(), partialName_.c_str(), 0);
}

Status NewFile::Commit() {
    file_.Close();
    const Status status = RenameWithoutReplacing(folder_.Descriptor(), partialName_, name_);
    if (status == kSuccess) partialName_.clear();
    return status;
}

Status NewFile::KeepAsPartial() {
    file_.Close();
    const Status status =
        RenameWithoutReplacing(folder_.Descriptor(), partialName_, name_ + ".partial");
    if (status == kSuccess) partialName_.clear();
    return status;
}

Status OutputFolder::Open(const std::string& path, OutputFolder& folder) {
    if (const Status status = CreateDirectoryTree(path, kFolderMode); status != kSuccess) {
        return status;
    }
    File opened;
    if (const Status status = File::OpenFolder(path, opened); status != kSuccess) return status;
    folder.folder_ = std::move(opened);
    return kSuccess;
}

Status OutputFolder::OpenFolder(std::string_view relative, bool create, File& folder) const {
    File current;
    if (const Status status = OpenAt(folder_.Descriptor(), ".", O_RDONLY | O_DIRECTORY, 0, current);
        status != kSuccess) {
        return status;
    }
    for (const std::string_view part : SplitText(relative, '/')) {
        if (part.empty()) continue;
        if (IsNavigation(part)) return kErrorInvalidParameter;
        const std::string name(part);
        if (create && ::mkdirat(current.Descriptor(), name.c_str(), kFolderMode) != 0 &&
            errno != EEXIST) {
            return LastErrorStatus();
        }
        File next;
        const Status status = OpenAt(current.Descriptor(), name, O_RDONLY | O_DIRECTORY, 0, next);
        if (status != kSuccess) return status;
        current = std::move(next);
    }
    folder = std::move(current);
    return kSuccess;
}

Status OutputFolder::MakeFolders(std::string_view relative) const {
    File folder;
    return OpenFolder(relative, true, folder);
}

Status OutputFolder::CreateFile(std::string_view relative, NewFile& file) const {
    const auto [parent, name] = SplitLast(relative);
    if (name.empty() || IsNavigation(name)) return kErrorInvalidParameter;
    File folder;
    if (const Status status = OpenFolder(parent, true, folder); status != kSuccess) return status;
    // A name taken already fails now rather than after the copy.
    struct stat existing {};
    const std::string finalName(name);
    if (::fstatat(folder.Descriptor(), finalName.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        return kErrorAlreadyExists;
    }
    std::string partialName = PartialName(name);
    File output;
    if (const Status status = OpenAt(folder.Descriptor(), partialName,
                                     O_WRONLY | O_CREAT | O_EXCL, kFileMode, output);
        status != kSuccess) {
        return status;
    }
    file.folder_ = std::move(folder);
    file.file_ = std::move(output);
    file.name_ = finalName;
    file.partialName_ = std::move(partialName);
    return kSuccess;
}

}  // namespace korvane::platform
